/*
 * Takes png_size from the inline word_size, so it returns 2.
 */
#include "common/png.h"
#include "common/words.h"
int png_size() { return word_size(); }
