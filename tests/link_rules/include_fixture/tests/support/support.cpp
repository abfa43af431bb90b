/*
 * Returns window(), declared through support.h; the calls end in cell's 0.
 */
#include "tests/support/support.h"
int support() { return window(); }
