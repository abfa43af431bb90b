/*
 * Forwards to pixels, which window.h makes visible through its include.
 */
#include "parvolin/view/window.h"
int window() { return pixels(); }
