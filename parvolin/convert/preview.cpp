#include "parvolin/convert/preview.h"

#include <array>
#include <stdexcept>

namespace parvolin {
namespace {

constexpr std::array<const char*, preview_mode_count> titles = {
    "Even VRAM", "Odd VRAM", "Even bitmap", "Odd bitmap", "Bitmap contents", "Average VRAM",
};

rgb grey(int level) { return {level, level, level}; }

// even_ink and odd_ink: the pixel's bits in the even and the odd bitmap.
rgb preview_colour(int view_mode, const colour_work& work, int even_ink, int odd_ink) {
    const int mix = 2 * even_ink + odd_ink;
    switch (view_mode) {
    case 0: return work.work_colours[static_cast<std::size_t>(even_ink)];
    case 1: return work.work_colours[static_cast<std::size_t>(2 + odd_ink)];
    case 2: return grey(even_ink ? 0 : 255);
    case 3: return grey(odd_ink ? 0 : 255);
    // Four levels of grey for the four mixes: white where both screens
    // show paper, black where both show ink.
    case 4: return grey((3 - mix) * 85);
    default: return work.mixes[static_cast<std::size_t>(mix)];
    }
}

}  // namespace

const char* preview_title(int view_mode) { return titles.at(static_cast<std::size_t>(view_mode)); }

int next_view_mode(int view_mode) { return view_mode + 1 > preview_mode_count - 1 ? 0 : view_mode + 1; }

void draw_preview(const settings& config, const cell_table& cells, colour_work& work, int view_mode,
                  rgb_picture& scaled_view) {
    if (view_mode < 0 || view_mode >= preview_mode_count) throw std::invalid_argument("no such preview mode");
    if (scaled_view.width() != config.width || scaled_view.height() != config.height) {
        throw std::invalid_argument("scaled view does not have the target size");
    }
    for (int y = 0; y < config.height; ++y) {
        const auto line = static_cast<std::size_t>(y % config.attr_height);
        for (int col = 0; col < used_cell_columns(config); ++col) {
            const cell& source = cells.at(y / config.attr_height, col);
            load_cell_colours(config, source, work);
            mix_colours(work, config.mix);
            const std::uint8_t even_bits = source.bitmap[0][line];
            const std::uint8_t odd_bits = source.bitmap[1][line];
            for (int i = 0; i < 8; ++i) {
                const int bit = 7 - i;
                scaled_view.at(8 * col + i, y) =
                    preview_colour(view_mode, work, (even_bits >> bit) & 1, (odd_bits >> bit) & 1);
            }
        }
    }
}

}  // namespace parvolin
