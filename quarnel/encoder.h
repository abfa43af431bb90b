#pragma once
// The frame pipeline of the video stream encoder: a frame's used region is
// reduced to 64 x 48 colour samples, each 2 x 2 block of samples gets one ZX
// Spectrum attribute, and the samples become 4-bit positions between the
// block's paper and ink. Everything here is pure arithmetic over tables the
// caller owns; files, libpng and printing stay at the edges (frame_encoder.h
// runs these steps for one frame).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

// --- frame geometry -------------------------------------------------------

struct frame_geometry {
    std::int64_t used_width = 0;
    std::int64_t used_height = 0;
    std::int64_t x_offset = 0;
    std::int64_t y_offset = 0;
};

// The centred 4:3 region of a width x height frame, `y_size` rows high when
// given. Returns the reason when no sound region exists: fewer than 48 used
// rows (a sample row would get no whole pixel), a y-size above the frame
// height, or a frame narrower than the region.
struct geometry_result {
    frame_geometry geometry;
    std::string refusal;  // empty when the geometry can be used
    bool too_narrow = false;
};
geometry_result compute_geometry(std::uint32_t width, std::uint32_t height, std::optional<std::int32_t> y_size);

// --- reduction and normalisation -------------------------------------------

// Adds `weight` / 3072 of a pixel's three bytes into the cell, each channel
// truncating on its own.
void accumulate(sample_cell& cell, const std::uint8_t* rgb, std::int32_t weight);

class band_reducer;

// The area-weighted reduction of the used region, fed one source row at a
// time as the frame is decoded, so that a frame need never be held whole.
// Rows come from the top down; those outside the used band are passed over.
class frame_reducer {
public:
    frame_reducer(const frame_geometry& geometry, sample_grid& grid);  // clears the grid
    ~frame_reducer();
    frame_reducer(const frame_reducer&) = delete;
    frame_reducer& operator=(const frame_reducer&) = delete;

    // Source row `y` of the frame, whole, 3 bytes per pixel.
    void add_row(std::int64_t y, const std::uint8_t* rgb_row);
    // After the last row of the used band.
    void finish();

private:
    frame_geometry geometry_;
    sample_grid& grid_;
    std::unique_ptr<band_reducer> band_;
    std::int64_t yacc_ = 0;
    std::size_t cell_row_ = 1;
};

// The same over a frame held whole: one pointer per source row, each row
// 3 bytes per pixel.
void reduce_frame(const frame_geometry& geometry, std::span<const std::uint8_t* const> rgb_rows, sample_grid& grid);

std::int32_t luma_of(std::int32_t red, std::int32_t green, std::int32_t blue);

// Sums to channel averages, luminance and the four histograms.
void normalise_cells(std::int64_t used_area, sample_grid& grid, histograms& counts);
void equalise_channels(sample_grid& grid, histograms& counts);
void equalise_luma(sample_grid& grid, histograms& counts);

// --- attributes -------------------------------------------------------------

struct zx_colour {
    int number = 0;         // ZX colour number 0..7
    std::int32_t luma = 0;  // luma_of with 256 per present channel
};

// The ZX colour made of the cell's n strongest channels (ties: red, green, blue).
zx_colour dominant_colour(const sample_cell& cell, int n);

inline constexpr std::int32_t default_shrink_ceiling = 64;

void choose_attributes(sample_grid& grid, attribute_table& attributes, std::int32_t shrink_ceiling);

// --- interframe filters and output records ---------------------------------

void smooth_attributes(attribute_table& attributes, attribute_table& previous);
void bias_samples(sample_grid& grid, luma_table& previous);

inline constexpr std::size_t name_block_size = formats::stream_record::name_block_size;
inline constexpr std::size_t sample_block_size = formats::stream_record::sample_size;
inline constexpr std::size_t stream_frame_size = formats::stream_record::record_size;
inline constexpr std::size_t tap_frame_size = formats::stream_record::tap_pair_size;

using name_block = std::array<char, name_block_size>;
using sample_block = std::array<std::uint8_t, sample_block_size>;

// "%08d.png" of the frame number, zero-padded to the block size.
name_block make_name_block(std::int32_t frame_number);

// Two 4-bit samples per byte, rows from the top, each row from its right edge.
sample_block pack_samples(const sample_grid& grid);

// The record of "stream.bin": attributes, name block, samples.
std::vector<std::uint8_t> stream_record(const attribute_table& attributes, const name_block& name,
                                        const sample_block& samples);

// The block pair of "stream.tap": samples then attributes.
std::vector<std::uint8_t> tap_record(const attribute_table& attributes, const sample_block& samples);

}  // namespace quarnel
