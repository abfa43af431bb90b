#include "formats/screen.h"
int screen_size() { return file_size(); }
