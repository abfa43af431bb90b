#pragma once
// The integer picture the conversion works on: the scaling fills it, the
// matching reads it and the dithering pushes its error through it.

#include <array>
#include <cstddef>

#include "parvolin/convert/conversion_request.h"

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

}  // namespace parvolin
