/*
 * Makes a frame's name and packs its samples, then passes them with the attributes to the shared
 * record encoders.
 */
#include <cstdio>

#include "formats/zx_screen.h"
#include "quarnel/frame_records.h"

namespace quarnel {
namespace {

namespace stream = formats::stream_record;

}  // namespace

// Frame 1 gives 00000001.png. The block starts zeroed, as stream_record() writes it whole,
// including what follows the text.
name_block make_name_block(std::int32_t frame_number) {
    name_block block{};
    std::snprintf(block.data(), block.size(), "%08d.png", frame_number);
    return block;
}

sample_block pack_samples(const sample_grid& grid) {
    sample_block block{};
    for (int r = 0; r < sample_rows; ++r) {
        // Two neighbouring samples share a byte, columns 0 and 1, then 2 and 3, so sample_columns
        // has to be even; only their luma is kept.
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
    // The name is left empty here.
    return stream::encode_tap_pair({attributes, samples, {}});
}

}  // namespace quarnel
