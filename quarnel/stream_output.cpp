/*
 * Carries state from one frame to the next and packs a finished frame into its two output records.
 * Smoothing and biasing work in place and update the caller's `previous` tables, so each runs once
 * per frame, in frame order. Both records take the same attributes and samples; only the stream
 * record also carries the name block.
 */
#include <cstdio>

#include "formats/zx_screen.h"
#include "quarnel/encoder.h"

namespace quarnel {
namespace {

namespace stream = formats::stream_record;
using formats::zx_screen::attribute;

}  // namespace

void smooth_attributes(attribute_table& attributes, attribute_table& previous) {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const attribute a = attribute::of(attributes[i]);
        const attribute p = attribute::of(previous[i]);
        // Saved before the mean replaces it: the table keeps the unsmoothed attribute, so a mean
        // reaches back one frame only. Inks 2 and 5 give 3.
        previous[i] = attributes[i];
        // The mean of the colour numbers, not of the colours' channels.
        attributes[i] = attribute{(a.ink + p.ink) / 2, (a.paper + p.paper) / 2, true, false}.byte();
    }
}

// Remembers what was output, so that where nothing clamps the mean of two
// consecutive frames' outputs equals the current value.
void bias_samples(sample_grid& grid, luma_table& previous) {
    for (int r = 0; r < sample_rows; ++r) {
        for (int c = 0; c < sample_columns; ++c) {
            std::int32_t& stored = previous[static_cast<std::size_t>(r * sample_columns + c)];
            sample_cell& s = grid.sample(r, c);
            // With 60 stored, a luma of 100 goes out as 140, and (60 + 140) / 2 is 100; 200 after
            // 100 would need 300 and is held at 255.
            const std::int32_t v = std::min(std::max(2 * s.luma - stored, 0), 255);
            s.luma = v;
            stored = v;
        }
    }
}

name_block make_name_block(std::int32_t frame_number) {
    // Zeroed, so the bytes after the terminator are fixed too.
    name_block block{};
    std::snprintf(block.data(), block.size(), "%08d.png", frame_number);
    return block;
}

sample_block pack_samples(const sample_grid& grid) {
    sample_block block{};
    for (int r = 0; r < sample_rows; ++r) {
        for (int c = 0; c < sample_columns; c += 2) {
            block[stream::sample_byte(r, c)] =
                stream::pack_sample_pair(grid.sample(r, c).luma, grid.sample(r, c + 1).luma);
        }
    }
    return block;
}

std::vector<std::uint8_t> stream_record(const attribute_table& attributes, const name_block& name,
                                        const sample_block& samples) {
    const std::span<const std::uint8_t> name_bytes(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    return stream::encode_record({attributes, samples, name_bytes});
}

std::vector<std::uint8_t> tap_record(const attribute_table& attributes, const sample_block& samples) {
    return stream::encode_tap_pair({attributes, samples, {}});
}

}  // namespace quarnel
