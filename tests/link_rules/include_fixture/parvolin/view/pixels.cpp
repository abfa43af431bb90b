/*
 * Forwards pixels to cell, so its result is cell's 0.
 */
#include "parvolin/view/pixels.h"
int pixels() { return cell(); }
