#include "common/png.h"
