#pragma once
// What each preview mode shows at a pixel, read straight from the table of
// modes, for checking the drawn previews with and without a window.

#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion_request.h"

namespace parvolin_test {

inline parvolin::rgb preview_pixel(const parvolin::conversion_request& config, const parvolin::cell_table& cells,
                                   int mode, int x, int y) {
    const parvolin::cell& source = cells.at(y / config.cell_height, x / 8);
    parvolin::colour_work decoded;
    parvolin::load_cell_colours(config, source, decoded);
    parvolin::mix_colours(decoded, config.mix);
    const auto line = static_cast<std::size_t>(y % config.cell_height);
    const int e = (source.bitmap[0][line] >> (7 - x % 8)) & 1;
    const int o = (source.bitmap[1][line] >> (7 - x % 8)) & 1;
    const parvolin::rgb black{0, 0, 0}, white{255, 255, 255};
    const auto& [even_paper, even_ink, odd_paper, odd_ink] = decoded.work_colours;
    switch (mode) {
    case 0: return e ? even_ink : even_paper;
    case 1: return o ? odd_ink : odd_paper;
    case 2: return e ? black : white;
    case 3: return o ? black : white;
    case 4: {
        const int level = e && o ? 0 : e ? 85 : o ? 170 : 255;
        return {level, level, level};
    }
    default: return decoded.mixes[static_cast<std::size_t>(2 * e + o)];
    }
}

}  // namespace parvolin_test
