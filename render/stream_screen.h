#pragma once
// Stream frames as ZX Spectrum screens. Every 4-bit sample of a frame shows
// as a 4 x 4 square with as many ink pixels as its level, in an ordered
// pattern, between the paper and ink of its 2 x 2 block's attribute. The
// patterns are defined here once: for scrview's pictures and screen files,
// and for the lookup tables of the player that draws them on the machine.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/stream_record.h"
#include "formats/zx_screen.h"

namespace render {

inline constexpr int sample_pixels = formats::zx_screen::width / formats::stream_record::sample_columns;  // 4
inline constexpr int sample_levels = 16;

// Ordered-dither thresholds: level L inks the pixels whose threshold is
// below L, so every level from 0 to 15 gives its own pattern.
inline constexpr int dither_threshold[sample_pixels][sample_pixels] = {
    {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Pixel row `row` (0..3) of the square of a sample of `level` (0..15): four
// bits, the leftmost pixel in bit 3, a set bit ink.
constexpr std::uint8_t sample_pattern_row(int level, int row) {
    int bits = 0;
    for (int x = 0; x < sample_pixels; ++x) bits = bits << 1 | (dither_threshold[row][x] < level ? 1 : 0);
    return static_cast<std::uint8_t>(bits);
}

// A sample byte holds two neighbouring samples, the left one in the high
// nibble: together they fill one display byte, on each of four pixel rows.
constexpr std::uint8_t sample_pair_row(std::uint8_t pair, int row) {
    return static_cast<std::uint8_t>(sample_pattern_row(pair >> 4, row) << 4 | sample_pattern_row(pair & 0x0F, row));
}

// The frame as a standard 6912-byte screen: the display file in memory
// order, then the 768 attributes as the stream stores them (one per 8 x 8
// cell, rows from the top). Takes sample_size and attribute_size bytes.
std::vector<std::uint8_t> stream_frame_screen(std::span<const std::uint8_t> samples,
                                              std::span<const std::uint8_t> attributes);

}  // namespace render
