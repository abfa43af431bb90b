#pragma once
// The colour search and the dithering written out plainly, step by step as
// the design describes them, with none of the program's speed-ups: the
// oracle that the fast conversion must match byte for byte, and the
// yardstick of the speed benchmark. Only the cell model (pick_colours,
// mix_colours, store_cell) is shared with the program.
//
// Where the design leaves extreme values to the implementer, this follows
// the program's choices: distances and sums never overflow, every pixel
// takes its nearest mix and every cell its best candidate however large
// the distances, and the dithered raster holds at the int limits.
//
// With the light mixes (colour_mix::light) both work in light, as the
// program does: the raster must hold light already (parvolin::
// raster_to_light, like the light tables shared with the program); the
// search compares quarter levels of light, holds the pixel plus its error
// from a whole white below the lower limit to the upper one and pays 16
// times the penalty for each hold; the dithering compares the light of the
// mixes and holds to the light of the limits.

#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/scale.h"
#include "parvolin/convert/work_raster.h"

namespace parvolin_reference {

// Area scaling of the region into the cleared raster: every source pixel
// spread over the four target pixels it may touch, each share divided
// out on its own, then the sums normalised (and made grey in grey mode).
void scale_selection(const parvolin::conversion_request& config, const parvolin::source_picture& picture,
                     const parvolin::selection& region, parvolin::work_raster& raster);

// Chooses and stores the colours and mixes of cell (row, col).
void match_cell(const parvolin::conversion_request& config, const parvolin::work_raster& raster,
                parvolin::cell_table& cells, int row, int col);

// Every used cell, bottom row first and right to left; no preview.
void match_picture(const parvolin::conversion_request& config, const parvolin::work_raster& raster,
                   parvolin::cell_table& cells);

// The serpentine error diffusion over the cells' stored mixes; no preview.
void dither_picture(const parvolin::conversion_request& config, parvolin::work_raster& raster,
                    parvolin::cell_table& cells);

}  // namespace parvolin_reference
