#include "parvolin/convert/cell.h"

namespace parvolin {
namespace {

std::uint8_t bright_bit_of(const settings& config, int bank) {
    if (config.bright_auto) return bank == bright_bank ? 64 : 0;
    return static_cast<std::uint8_t>(config.bright_bit);
}

int bank_of_zx_attr(std::uint8_t attr) { return (attr & 64) ? bright_bank : dark_bank; }

rgb average(const rgb& a, const rgb& b) {
    return {(a.red + b.red) >> 1, (a.green + b.green) >> 1, (a.blue + b.blue) >> 1};
}

score square(std::int64_t difference) { return static_cast<score>(difference) * difference; }

}  // namespace

void pick_colours(const palette& colours, colour_work& work, int even_paper, int even_ink,
                  int odd_paper, int odd_ink, int even_bank, int odd_bank) {
    work.work_colours[0] = colours[static_cast<std::size_t>(even_paper + even_bank)];
    work.work_colours[1] = colours[static_cast<std::size_t>(even_ink + even_bank)];
    work.work_colours[2] = colours[static_cast<std::size_t>(odd_paper + odd_bank)];
    work.work_colours[3] = colours[static_cast<std::size_t>(odd_ink + odd_bank)];
}

void mix_colours(colour_work& work) {
    for (std::size_t j = 0; j < 2; ++j) {
        for (std::size_t i = 0; i < 2; ++i) {
            work.mixes[2 * j + i] = average(work.work_colours[j], work.work_colours[2 + i]);
        }
    }
}

void load_cell_colours(const settings& config, const cell& source, colour_work& work) {
    const std::uint8_t even = source.attr[0];
    const std::uint8_t odd = source.attr[1];
    if (config.vic) {
        pick_colours(config.active_palette(), work, even & 15, even >> 4, odd & 15, odd >> 4, 0, 0);
    } else {
        pick_colours(config.active_palette(), work, (even >> 3) & 7, even & 7, (odd >> 3) & 7, odd & 7,
                     bank_of_zx_attr(even), bank_of_zx_attr(odd));
    }
}

void store_cell(const settings& config, const colour_work& work, cell& target, int even_paper,
                int even_ink, int odd_paper, int odd_ink, int even_bank, int odd_bank) {
    target.mixes = work.mixes;
    if (config.vic) {
        target.attr[0] = static_cast<std::uint8_t>(even_ink * 16 + even_paper);
        target.attr[1] = static_cast<std::uint8_t>(odd_ink * 16 + odd_paper);
    } else {
        target.attr[0] = static_cast<std::uint8_t>(even_paper * 8 + even_ink + bright_bit_of(config, even_bank));
        target.attr[1] = static_cast<std::uint8_t>(odd_paper * 8 + odd_ink + bright_bit_of(config, odd_bank));
    }
}

score squared_distance(const rgb& mix, std::int64_t red, std::int64_t green, std::int64_t blue) {
    return square(mix.red - red) + square(mix.green - green) + square(mix.blue - blue);
}

}  // namespace parvolin
