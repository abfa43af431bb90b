#pragma once
// The area scaling that fills the work raster from the selected region of
// a decoded picture, and the rules of that region.

#include <string>

#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/rgb_picture.h"
#include "parvolin/convert/source_picture.h"
#include "parvolin/convert/work_raster.h"

namespace parvolin {

// The region to convert, in source pixels: top-left corner and width. Its
// height follows from the target's aspect ratio (selection_height).
struct selection {
    int x = 0;
    int y = 0;
    int w = 0;
};

int selection_height(const conversion_request& request, const selection& region);

// The widest region the scaling takes: each sum of the raster collects
// about (sel_w / width)^2 source pixels of up to 255, and a region this
// wide is far beyond any JPEG picture.
int max_selection_width(const conversion_request& request);

// Clears the raster and the cell table, scales the region by exact area
// averaging into the raster (width x height target pixels, then grey when
// the grey mode is on) and draws it into `scaled_view`. The region may
// reach past the picture's right and bottom edges; what lies outside
// counts as black. Its corner must not be negative, its width at least the
// target's and at most max_selection_width.
void scale_selection(const conversion_request& request, const source_picture& source, const selection& region,
                     work_raster& raster, cell_table& cells, rgb_picture& scaled_view);

// "Selection: ..." and "Scaling: ..." lines of a scaled region.
std::string selection_report(const conversion_request& request, const selection& region);

}  // namespace parvolin
