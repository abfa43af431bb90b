#include "parvolin/convert/reorder.h"

#include <bit>
#include <utility>

#include "formats/c64_screen.h"

namespace parvolin {
namespace {

std::uint8_t swap_ink_and_paper(const settings& config, std::uint8_t attr) {
    if (config.vic) {
        formats::c64_screen::colours colours = formats::c64_screen::colours::of(attr);
        std::swap(colours.ink, colours.paper);
        return colours.byte();
    }
    // The bright bit belongs to both colours and stays.
    formats::zx_screen::attribute attribute = formats::zx_screen::attribute::of(attr);
    std::swap(attribute.ink, attribute.paper);
    return attribute.byte();
}

void limit_ink(const settings& config, cell& target, std::size_t screen) {
    int ones = 0;
    for (int line = 0; line < config.attr_height; ++line) {
        ones += std::popcount(target.bitmap[screen][static_cast<std::size_t>(line)]);
    }
    const int zeros = 8 * config.attr_height - ones;
    if (ones <= zeros) return;
    target.attr[screen] = swap_ink_and_paper(config, target.attr[screen]);
    for (int line = 0; line < config.attr_height; ++line) {
        std::uint8_t& byte = target.bitmap[screen][static_cast<std::size_t>(line)];
        byte = static_cast<std::uint8_t>(~byte);
    }
}

std::int64_t screen_red_difference(const settings& config, const cell& source, std::size_t screen, const rgb& paper,
                                   const rgb& ink) {
    const std::int64_t paper_value = red_difference(paper);
    const std::int64_t ink_value = red_difference(ink);
    std::int64_t sum = 0;
    for (int line = 0; line < config.attr_height; ++line) {
        const int ones = std::popcount(source.bitmap[screen][static_cast<std::size_t>(line)]);
        sum += ones * ink_value + (8 - ones) * paper_value;
    }
    return sum;
}

void order_screens(const settings& config, cell& target, colour_work& work) {
    load_cell_colours(config, target, work);
    const auto& colours = work.work_colours;
    const std::int64_t even = screen_red_difference(config, target, 0, colours[0], colours[1]);
    const std::int64_t odd = screen_red_difference(config, target, 1, colours[2], colours[3]);
    if (even <= odd) return;
    std::swap(target.attr[0], target.attr[1]);
    for (int line = 0; line < config.attr_height; ++line) {
        const auto l = static_cast<std::size_t>(line);
        std::swap(target.bitmap[0][l], target.bitmap[1][l]);
    }
}

}  // namespace

std::int32_t red_difference(const rgb& colour) {
    return 45875 * colour.red - 38666 * colour.green - 7209 * colour.blue;
}

void reorder_vram(const settings& config, cell_table& cells, colour_work& work) {
    for (int row = used_cell_rows(config) - 1; row >= 0; --row) {
        for (int col = used_cell_columns(config) - 1; col >= 0; --col) {
            cell& target = cells.at(row, col);
            limit_ink(config, target, 1);
            limit_ink(config, target, 0);
            order_screens(config, target, work);
        }
    }
}

}  // namespace parvolin
