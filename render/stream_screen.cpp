/*
 * Expands a stream frame's packed samples into a ZX screen: each sample byte sets one display byte
 * on four successive pixel rows, and the attributes follow unchanged.
 */
#include "render/stream_screen.h"

#include <stdexcept>

namespace render {
namespace {

namespace zx = formats::zx_screen;
namespace stream = formats::stream_record;

}  // namespace

std::vector<std::uint8_t> stream_frame_screen(std::span<const std::uint8_t> samples,
                                              std::span<const std::uint8_t> attributes) {
    // Checked before any work, since the indexing and the copy below rely on these exact sizes.
    if (samples.size() != stream::sample_size || attributes.size() != stream::attribute_size) {
        throw std::invalid_argument("a stream frame holds 1536 sample bytes and 768 attributes");
    }
    std::vector<std::uint8_t> screen(zx::screen_size(8));
    for (int y = 0; y < zx::height; ++y) {
        const std::size_t row = zx::row_offset(y);
        for (int column = 0; column < zx::columns; ++column) {
            // Display byte `column` shows sample columns 2 x column and 2 x column + 1.
            const std::uint8_t pair = samples[stream::sample_byte(y / sample_pixels, 2 * column)];
            // At y = 5 the sample row and the pattern row are both 1, so pair 0x80 gives 0x50.
            screen[row + static_cast<std::size_t>(column)] = sample_pair_row(pair, y % sample_pixels);
        }
    }
    std::copy(attributes.begin(), attributes.end(), screen.begin() + zx::bitmap_size);
    return screen;
}

}  // namespace render
