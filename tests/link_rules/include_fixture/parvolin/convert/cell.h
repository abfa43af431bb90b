/*
 * Declares cell and brings in formats/screen.h by way of raster.h.
 */
#pragma once
#include "parvolin/convert/raster.h"
int cell();
