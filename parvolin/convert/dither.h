#pragma once
// Error-diffusion dithering over each cell's four stored mixes.

#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/rgb_picture.h"
#include "parvolin/convert/work_raster.h"

namespace parvolin {

// Serpentine Floyd-Steinberg over the raster: every pixel, clamped to
// min_sat..max_sat, takes the nearest of its cell's mixes, which sets its
// bit in both bitmaps of the cell, and its error goes to the pixels not yet
// processed (and the guard elements). Draws the chosen mixes into
// `scaled_view`. Every cell must have been matched. With the light mixes
// the raster holds light (raster_to_light), and the pixels are compared
// with the light of the mixes and carry their error in light.
void dither_picture(const conversion_request& request, work_raster& raster, cell_table& cells, colour_work& work,
                    rgb_picture& scaled_view);

}  // namespace parvolin
