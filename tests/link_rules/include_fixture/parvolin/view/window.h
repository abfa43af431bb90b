/*
 * Declares window and passes on the header that declares pixels.
 */
#pragma once
#include "parvolin/window_pixels/pixels.h"
int window();
