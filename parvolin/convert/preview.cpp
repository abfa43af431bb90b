/*
 * Redraws a converted picture from the attribute bytes and bitmaps stored in its cells. For each
 * picture line and cell, draw_preview decodes the cell's colours into `work`, mixes them, and lets
 * preview_colour turn each pixel's pair of bits into a colour. `work` holds one cell at a time, so
 * its earlier contents are lost.
 */
#include "parvolin/convert/preview.h"

#include <array>
#include <stdexcept>

#include "common/messages.h"

namespace parvolin {
namespace {

// Indexed by the mode's number, so the order must follow the enum.
constexpr std::array<common::message_id, preview_mode_count> titles = {
    common::message_id::even_vram_title,       common::message_id::odd_vram_title,
    common::message_id::even_bitmap_title,     common::message_id::odd_bitmap_title,
    common::message_id::bitmap_contents_title, common::message_id::average_vram_title,
};

rgb grey(int level) { return {level, level, level}; }

// even_ink and odd_ink: the pixel's bits in the even and the odd bitmap.
rgb preview_colour(preview_mode mode, const colour_work& work, int even_ink, int odd_ink) {
    // The even bit counts double: even ink over odd paper is mix 2, grey (3 - 2) * 85 = 85 in the
    // contents view.
    const int mix = 2 * even_ink + odd_ink;
    switch (mode) {
    case preview_mode::even_vram: return work.work_colours[static_cast<std::size_t>(even_ink)];
    // The four work colours are even paper, even ink, odd paper, odd ink, hence the offset of 2.
    case preview_mode::odd_vram: return work.work_colours[static_cast<std::size_t>(2 + odd_ink)];
    case preview_mode::even_bitmap: return grey(even_ink ? 0 : 255);
    case preview_mode::odd_bitmap: return grey(odd_ink ? 0 : 255);
    // Four levels of grey for the four mixes: white where both screens
    // show paper, black where both show ink.
    case preview_mode::bitmap_contents: return grey((3 - mix) * 85);
    case preview_mode::average_vram: break;
    }
    return work.mixes[static_cast<std::size_t>(mix)];
}

int number_of(preview_mode mode) { return static_cast<int>(mode); }

}  // namespace

// The catalogue's texts are literals, so each ends in a zero.
const char* preview_title(preview_mode mode) {
    return common::message_text(titles.at(static_cast<std::size_t>(number_of(mode)))).data();
}

preview_mode next_preview_mode(preview_mode mode) {
    // From the last mode, (5 + 1) % 6 gives 0, the first.
    return static_cast<preview_mode>((number_of(mode) + 1) % preview_mode_count);
}

void draw_preview(const conversion_request& request, const cell_table& cells, colour_work& work, preview_mode mode,
                  rgb_picture& scaled_view) {
    // Checked here because preview_colour would draw an unknown mode as the average.
    if (number_of(mode) < 0 || number_of(mode) >= preview_mode_count)
        throw std::invalid_argument("no such preview mode");
    // The view's at() does no bounds check, so a smaller view would be written past its end.
    if (scaled_view.width() != request.width() || scaled_view.height() != request.height()) {
        throw std::invalid_argument("scaled view does not have the target size");
    }
    for (int y = 0; y < request.height(); ++y) {
        const auto line = static_cast<std::size_t>(y % request.cell_height);
        for (int col = 0; col < used_cell_columns(request); ++col) {
            const cell& source = cells.at(y / request.cell_height, col);
            load_cell_colours(request, source, work);
            mix_colours(work, request.mix);
            const std::uint8_t even_bits = source.bitmap[0][line];
            const std::uint8_t odd_bits = source.bitmap[1][line];
            for (int i = 0; i < 8; ++i) {
                // The highest bit is the leftmost pixel.
                const int bit = 7 - i;
                scaled_view.at(8 * col + i, y) =
                    preview_colour(mode, work, (even_bits >> bit) & 1, (odd_bits >> bit) & 1);
            }
        }
    }
}

}  // namespace parvolin
