#include "parvolin/convert/cell.h"

#include "formats/c64_screen.h"
#include "formats/zx_screen.h"

namespace parvolin {
namespace {

namespace zx = formats::zx_screen;
namespace c64 = formats::c64_screen;

bool bright_of(const settings& config, int bank) {
    if (config.bright_auto) return bank == bright_bank;
    return config.bright_bit != 0;
}

score square(std::int64_t difference) { return static_cast<score>(difference) * difference; }

}  // namespace

void pick_colours(const palette& colours, colour_work& work, int even_paper, int even_ink, int odd_paper, int odd_ink,
                  int even_bank, int odd_bank) {
    work.work_colours[0] = colours[static_cast<std::size_t>(even_paper + even_bank)];
    work.work_colours[1] = colours[static_cast<std::size_t>(even_ink + even_bank)];
    work.work_colours[2] = colours[static_cast<std::size_t>(odd_paper + odd_bank)];
    work.work_colours[3] = colours[static_cast<std::size_t>(odd_ink + odd_bank)];
}

void mix_colours(colour_work& work, colour_mix rule) {
    for (std::size_t j = 0; j < 2; ++j) {
        for (std::size_t i = 0; i < 2; ++i) {
            work.mixes[2 * j + i] = formats::mix(rule, work.work_colours[j], work.work_colours[2 + i]);
        }
    }
}

void load_cell_colours(const settings& config, const cell& source, colour_work& work) {
    if (config.vic) {
        const c64::colours even = c64::colours::of(source.attr[0]);
        const c64::colours odd = c64::colours::of(source.attr[1]);
        pick_colours(config.active_palette(), work, even.paper, even.ink, odd.paper, odd.ink, 0, 0);
    } else {
        const zx::attribute even = zx::attribute::of(source.attr[0]);
        const zx::attribute odd = zx::attribute::of(source.attr[1]);
        pick_colours(config.active_palette(), work, even.paper, even.ink, odd.paper, odd.ink, bank_of(even),
                     bank_of(odd));
    }
}

void store_cell(const settings& config, const colour_work& work, cell& target, int even_paper, int even_ink,
                int odd_paper, int odd_ink, int even_bank, int odd_bank) {
    target.mixes = work.mixes;
    if (config.vic) {
        target.attr[0] = c64::colours{even_ink, even_paper}.byte();
        target.attr[1] = c64::colours{odd_ink, odd_paper}.byte();
    } else {
        target.attr[0] = zx::attribute{even_ink, even_paper, bright_of(config, even_bank)}.byte();
        target.attr[1] = zx::attribute{odd_ink, odd_paper, bright_of(config, odd_bank)}.byte();
    }
}

score squared_distance(const rgb& mix, std::int64_t red, std::int64_t green, std::int64_t blue) {
    return square(mix.red - red) + square(mix.green - green) + square(mix.blue - blue);
}

}  // namespace parvolin
