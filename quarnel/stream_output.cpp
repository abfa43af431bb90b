#include <cstdio>

#include "quarnel/encoder.h"
#include "tape/tape.h"

namespace quarnel {
namespace {

const tape::tape_header& stream_tape_header() {
    static const tape::tape_header header =
        tape::make_code_header("Quarnel", static_cast<std::uint16_t>(sample_block_size + attribute_count),
                               32768, 32768);
    return header;
}

}  // namespace

void smooth_attributes(attribute_table& attributes, attribute_table& previous) {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const std::uint8_t a = attributes[i];
        const std::uint8_t p = previous[i];
        // The mean of the colour numbers, not of the colours' channels.
        const int paper = (((a & 0x38) + (p & 0x38)) / 2) & 0x38;
        const int ink = (((a & 7) + (p & 7)) / 2) & 7;
        previous[i] = a;
        attributes[i] = static_cast<std::uint8_t>(paper | ink | 0x40);
    }
}

// Remembers what was output, so that where nothing clamps the mean of two
// consecutive frames' outputs equals the current value.
void bias_samples(sample_grid& grid, luma_table& previous) {
    for (int r = 0; r < sample_rows; ++r) {
        for (int c = 0; c < sample_columns; ++c) {
            std::int32_t& stored = previous[static_cast<std::size_t>(r * sample_columns + c)];
            sample_cell& s = grid.sample(r, c);
            const std::int32_t v = std::min(std::max(2 * s.luma - stored, 0), 255);
            s.luma = v;
            stored = v;
        }
    }
}

name_block make_name_block(std::int32_t frame_number) {
    name_block block{};
    std::snprintf(block.data(), block.size(), "%08d.png", frame_number);
    return block;
}

sample_block pack_samples(const sample_grid& grid) {
    sample_block block{};
    std::size_t i = 0;
    for (int r = 0; r < sample_rows; ++r) {
        for (int c = sample_columns - 2; c >= 0; c -= 2) {
            const std::int32_t left = grid.sample(r, c).luma;
            const std::int32_t right = grid.sample(r, c + 1).luma;
            block[i++] = static_cast<std::uint8_t>((left & 0xF0) | ((right >> 4) & 0x0F));
        }
    }
    return block;
}

std::vector<std::uint8_t> stream_record(const attribute_table& attributes, const name_block& name,
                                        const sample_block& samples) {
    std::vector<std::uint8_t> record;
    record.reserve(stream_frame_size);
    record.insert(record.end(), attributes.begin(), attributes.end());
    record.insert(record.end(), name.begin(), name.end());
    record.insert(record.end(), samples.begin(), samples.end());
    return record;
}

std::vector<std::uint8_t> tap_record(const attribute_table& attributes, const sample_block& samples) {
    std::vector<std::uint8_t> data(samples.begin(), samples.end());
    data.insert(data.end(), attributes.begin(), attributes.end());
    std::vector<std::uint8_t> record;
    record.reserve(tap_frame_size);
    tape::append_block_pair(record, stream_tape_header(), data);
    return record;
}

}  // namespace quarnel
