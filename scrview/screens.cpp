/*
 * Turns raw screen bytes into pictures pixel by pixel: each renderer finds the byte covering the
 * pixel, takes a colour index from the attribute of its cell and looks it up in the palette passed
 * in. The ZX and stream renderers add a bank offset to the index, so they need a palette laid out
 * as zx_palette builds it. Sizes are not checked here; the spans must hold a full screen or frame.
 */
#include "scrview/screens.h"

namespace scrview {
namespace {

// Ordered-dither thresholds: level L inks the pixels whose threshold is
// below L, so every level from 0 to 15 gives its own pattern.
constexpr int dither_threshold[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The leftmost pixel of a byte is its top bit: x = 10 tests bit 5.
bool bit_set(std::uint8_t byte, int x) { return (byte >> (7 - x % 8)) & 1; }

int zx_bank(std::uint8_t attribute) { return (attribute & 64) ? parvolin::bright_bank : parvolin::dark_bank; }

}  // namespace

parvolin::palette zx_palette(int model, int bright_ratio) {
    parvolin::palette colours{};
    const auto& variant = parvolin::zx_variants[static_cast<std::size_t>(model)].colours;
    std::copy(variant.begin(), variant.end(), colours.begin());
    // Runs after the copy, as the dark half is derived from the colours already in place.
    parvolin::derive_dark_half(colours, bright_ratio);
    return colours;
}

parvolin::palette c64_palette(int model) { return parvolin::c64_variants[static_cast<std::size_t>(model)].colours; }

// A height of 8 gives 6144 + 768 = 6912 bytes, a height of 1 gives 12288.
std::size_t zx_screen_size(int attr_height) { return zx_bitmap_size + zx_bitmap_size / static_cast<std::size_t>(attr_height); }

std::size_t c64_screen_size(int attr_height) {
    return c64_bitmap_size + c64_bitmap_size / static_cast<std::size_t>(attr_height);
}

picture render_zx_screen(std::span<const std::uint8_t> screen, int attr_height, const parvolin::palette& colours) {
    picture image(zx_width, zx_height);
    const auto attributes = screen.subspan(zx_bitmap_size);
    for (int y = 0; y < zx_height; ++y) {
        const std::size_t row = 2048 * static_cast<std::size_t>(y / 64) + 256 * static_cast<std::size_t>(y % 8) +
                                32 * static_cast<std::size_t>((y / 8) % 8);
        for (int x = 0; x < zx_width; ++x) {
            const std::uint8_t attribute = attributes[static_cast<std::size_t>((y / attr_height) * 32 + x / 8)];
            const int index = bit_set(screen[row + static_cast<std::size_t>(x / 8)], x) ? (attribute & 7)
                                                                                         : ((attribute >> 3) & 7);
            image.set(x, y, colours[static_cast<std::size_t>(index + zx_bank(attribute))]);
        }
    }
    return image;
}

picture render_c64_screen(std::span<const std::uint8_t> screen, int attr_height, const parvolin::palette& colours) {
    picture image(c64_width, c64_height);
    const auto colour_bytes = screen.subspan(c64_bitmap_size);
    for (int y = 0; y < c64_height; ++y) {
        for (int x = 0; x < c64_width; ++x) {
            // The eight bytes of a cell lie together, so x = 20, y = 13 reads byte 320 + 16 + 5 =
            // 341.
            const std::uint8_t bits = screen[static_cast<std::size_t>(320 * (y / 8) + 8 * (x / 8) + y % 8)];
            const std::uint8_t colour = colour_bytes[static_cast<std::size_t>((y / attr_height) * 40 + x / 8)];
            const int index = bit_set(bits, x) ? colour >> 4 : colour & 15;
            image.set(x, y, colours[static_cast<std::size_t>(index)]);
        }
    }
    return image;
}

picture render_stream_frame(std::span<const std::uint8_t> samples, std::span<const std::uint8_t> attributes,
                            const parvolin::palette& colours) {
    picture image(zx_width, zx_height);
    for (int y = 0; y < zx_height; ++y) {
        const int row = y / 4;
        for (int x = 0; x < zx_width; ++x) {
            const int column = x / 4;
            // A row's bytes run from its right edge: columns 62 and 63 first.
            const std::uint8_t pair = samples[static_cast<std::size_t>(row * 32 + 31 - column / 2)];
            // The left sample of a pair is the high nibble.
            const int level = column % 2 == 0 ? pair >> 4 : pair & 15;
            // One attribute covers two samples each way, 8 x 8 pixels, and unlike the samples its
            // row runs from the left edge.
            const std::uint8_t attribute = attributes[static_cast<std::size_t>((row / 2) * 32 + column / 2)];
            // Level 5 inks the thresholds 0 to 4, five pixels; level 15 still leaves one pixel of
            // paper.
            const bool ink = dither_threshold[y % 4][x % 4] < level;
            const int index = ink ? (attribute & 7) : ((attribute >> 3) & 7);
            image.set(x, y, colours[static_cast<std::size_t>(index + zx_bank(attribute))]);
        }
    }
    return image;
}

}  // namespace scrview
