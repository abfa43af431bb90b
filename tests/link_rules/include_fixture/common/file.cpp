/*
 * Defines file_size as a constant 0, with no further calls.
 */
#include "common/file.h"
int file_size() { return 0; }
