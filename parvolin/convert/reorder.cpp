/*
 * Normalises each used cell in place, on its own. limit_ink first makes sure neither screen has
 * more ink than paper, then order_screens compares the two screens' red differences and may
 * exchange them. An exchange moves attribute and bitmap together, so the ink limit still holds
 * afterwards.
 */
#include "parvolin/convert/reorder.h"

#include <bit>
#include <utility>

#include "formats/cell_colours.h"

namespace parvolin {
namespace {

void limit_ink(const conversion_request& request, cell& target, pair_screen which) {
    const std::size_t screen = index_of(which);
    int ones = 0;
    for (int line = 0; line < request.cell_height; ++line) {
        ones += std::popcount(target.bitmap[screen][static_cast<std::size_t>(line)]);
    }
    // In a cell of 8 lines, 40 ones leave 24 zeros and the screen is inverted; at 32 each it stays
    // as it is.
    const int zeros = 8 * request.cell_height - ones;
    if (ones <= zeros) return;
    // The bright bit belongs to both colours and stays.
    target.attr[screen] = formats::swap_ink_and_paper(request.target, target.attr[screen]);
    // Must go with the attribute swap above: either one alone would exchange ink and paper on the
    // screen.
    for (int line = 0; line < request.cell_height; ++line) {
        std::uint8_t& byte = target.bitmap[screen][static_cast<std::size_t>(line)];
        // The complement is computed as int; the cast keeps its low 8 bits.
        byte = static_cast<std::uint8_t>(~byte);
    }
}

// Weights each colour by its pixels: a byte with 3 ones adds 3 times the ink's value and 5 times
// the paper's.
std::int64_t screen_red_difference(const conversion_request& request, const cell& source, pair_screen which,
                                   const rgb& paper, const rgb& ink) {
    const std::size_t screen = index_of(which);
    const std::int64_t paper_value = red_difference(paper);
    const std::int64_t ink_value = red_difference(ink);
    std::int64_t sum = 0;
    for (int line = 0; line < request.cell_height; ++line) {
        const int ones = std::popcount(source.bitmap[screen][static_cast<std::size_t>(line)]);
        sum += ones * ink_value + (8 - ones) * paper_value;
    }
    return sum;
}

void order_screens(const conversion_request& request, cell& target, colour_work& work) {
    // Decoded again for each cell, after limit_ink, so that the colours match the bitmaps as they
    // now stand.
    load_cell_colours(request, target, work);
    const auto& colours = work.work_colours;
    const std::int64_t even = screen_red_difference(request, target, pair_screen::even, colours[0], colours[1]);
    const std::int64_t odd = screen_red_difference(request, target, pair_screen::odd, colours[2], colours[3]);
    // Equal sums keep their order, so a second run exchanges nothing.
    if (even <= odd) return;
    std::swap(target.attr[0], target.attr[1]);
    for (int line = 0; line < request.cell_height; ++line) {
        const auto l = static_cast<std::size_t>(line);
        std::swap(target.bitmap[0][l], target.bitmap[1][l]);
    }
}

}  // namespace

std::int32_t red_difference(const rgb& colour) {
    // The weights cancel (45875 = 38666 + 7209), which gives greys 0; pure green at 255 gives
    // -9859830.
    return 45875 * colour.red - 38666 * colour.green - 7209 * colour.blue;
}

void reorder_vram(const conversion_request& request, cell_table& cells, colour_work& work) {
    for (int row = used_cell_rows(request) - 1; row >= 0; --row) {
        for (int col = used_cell_columns(request) - 1; col >= 0; --col) {
            cell& target = cells.at(row, col);
            limit_ink(request, target, pair_screen::odd);
            limit_ink(request, target, pair_screen::even);
            order_screens(request, target, work);
        }
    }
}

}  // namespace parvolin
