#pragma once
// The integer picture the conversion works on, and the area scaling that
// fills it from the selected region of a decoded picture.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/picture_memory.h"
#include "parvolin/convert/rgb_picture.h"

namespace parvolin {

// 320 x 200 target pixels with a guard column on either side and a guard
// row below, into which the dithering pushes error that falls off the
// picture and the scaling spills the last partly covered source row.
inline constexpr int raster_rows = 201;
inline constexpr int raster_columns = 322;

struct work_raster {
    std::array<std::array<rgb, raster_columns>, raster_rows> elements{};

    // Target pixel (x, y); x = -1 and x = width reach the guard columns,
    // y = height the guard row.
    rgb& at(int x, int y) { return elements[static_cast<std::size_t>(y)][static_cast<std::size_t>(x + 1)]; }
    const rgb& at(int x, int y) const { return elements[static_cast<std::size_t>(y)][static_cast<std::size_t>(x + 1)]; }
    void clear() { elements = {}; }
};

// A decoded picture: 0x00RRGGBB words, row after row from the top. A size
// that cannot be had throws std::bad_alloc.
struct source_picture {
    source_picture(std::uint32_t picture_width, std::uint32_t picture_height);

    std::uint32_t width;
    std::uint32_t height;
    picture_memory<std::uint32_t> pixels;
};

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
