/*
 * Returns file_size(), whose declaration arrives through formats/screen.h, giving 0.
 */
#include "formats/screen.h"

#include "common/words.h"
int screen_size() { return file_size(); }
