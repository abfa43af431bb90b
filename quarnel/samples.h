#pragma once
// The tables the frame pipeline of the video stream encoder works on: a
// frame's used region is reduced to 64 x 48 colour samples, each 2 x 2 block
// of samples gets one ZX Spectrum attribute, and the samples become 4-bit
// positions between the block's paper and ink. Every step is pure
// arithmetic over these tables, which the caller owns; files, libpng and
// printing stay at the edges (frame_encoder.h runs the steps for one frame).

#include <array>
#include <cstddef>
#include <cstdint>

#include "formats/stream_record.h"

namespace quarnel {

inline constexpr int sample_rows = formats::stream_record::sample_rows;
inline constexpr int sample_columns = formats::stream_record::sample_columns;
inline constexpr int block_rows = formats::stream_record::block_rows;        // the ZX attribute rows
inline constexpr int block_columns = formats::stream_record::block_columns;  // the ZX attribute columns
inline constexpr int attribute_count = block_rows * block_columns;
// A source pixel carries 48 x 64 weight units: 48 per sample row of used
// height, 64 per sample column of used width.
inline constexpr int pixel_weight = sample_rows * sample_columns;

// The luminance of a sample's channel averages, truncated.
constexpr std::int32_t luma_of(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return (19456 * red + 38144 * green + 7936 * blue) >> 16;
}

struct sample_cell {
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    std::int32_t luma = 0;
};

// The 48 x 64 picture samples sit at rows 1..48, columns 1..64; the ring
// around them takes the reduction's weight-zero additions at the edges.
struct sample_grid {
    static constexpr std::size_t rows = sample_rows + 2;
    static constexpr std::size_t columns = sample_columns + 2;
    std::array<std::array<sample_cell, columns>, rows> cells{};

    // Picture sample (r, c), counted from 0 at the top left.
    sample_cell& sample(int r, int c) { return cells[ring_index(r)][ring_index(c)]; }
    const sample_cell& sample(int r, int c) const { return cells[ring_index(r)][ring_index(c)]; }

    // Sample row or column i (0 and up) stands at i + 1 inside the ring.
    static constexpr std::size_t ring_index(int i) { return static_cast<std::size_t>(i + 1); }
};

using attribute_table = std::array<std::uint8_t, attribute_count>;
using luma_table = std::array<std::int32_t, sample_rows * sample_columns>;

struct histograms {
    std::array<std::int32_t, 256> luma{};
    std::array<std::int32_t, 3 * 256> channels{};  // red 0..255, green 256..511, blue 512..767
};

}  // namespace quarnel
