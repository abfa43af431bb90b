#pragma once
// A header without a .cpp file: it belongs to the one library of its folder.
#include "formats/screen.h"
struct raster {};
