/*
 * Forwards to cell, whose declaration comes through this file's own header.
 */
#include "parvolin/window_pixels/pixels.h"
int pixels() { return cell(); }
