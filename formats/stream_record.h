#pragma once
// The frames of quarnel's video stream, in its two files. Per frame: 32 x 24
// ZX Spectrum attributes, one per 2 x 2 block of 64 x 48 four-bit samples.
// "stream.bin" holds one 2560-byte record per frame: the 768 attribute
// bytes, a 256-byte block with the frame's file name, the 1536 sample bytes.
// "stream.tap" holds one CODE block pair per frame whose 2304 data bytes
// load at 32768: the samples first, then the attributes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tape/tape.h"

namespace formats::stream_record {

inline constexpr int sample_rows = 48;
inline constexpr int sample_columns = 64;
inline constexpr int block_rows = sample_rows / 2;        // the 24 attribute rows
inline constexpr int block_columns = sample_columns / 2;  // the 32 attribute columns

inline constexpr std::size_t attribute_size = std::size_t{block_rows} * block_columns;  // 768
inline constexpr std::size_t name_block_size = 256;
inline constexpr std::size_t sample_size = std::size_t{sample_rows} * sample_columns / 2;   // 1536
inline constexpr std::size_t record_size = attribute_size + name_block_size + sample_size;  // 2560

inline constexpr std::size_t tap_data_size = sample_size + attribute_size;  // 2304
inline constexpr std::uint16_t load_address = 32768;
inline constexpr std::string_view tape_name = "Quarnel";
inline constexpr std::size_t tap_pair_size = tape::header_size + tap_data_size + 1;  // 2329

// Two samples share a byte: the left one's top four bits in the high
// nibble, the right one's in the low nibble. A row's bytes run from its
// right edge: its first byte holds columns 62 and 63.
constexpr std::size_t sample_byte(int row, int column) {
    return static_cast<std::size_t>(row * (sample_columns / 2) + (sample_columns / 2 - 1) - column / 2);
}
constexpr std::uint8_t pack_sample_pair(std::int32_t left, std::int32_t right) {
    return static_cast<std::uint8_t>((left & 0xF0) | ((right >> 4) & 0x0F));
}
// The 4-bit level of sample (row, column), 0..15.
constexpr int sample_level(std::span<const std::uint8_t> samples, int row, int column) {
    const std::uint8_t pair = samples[sample_byte(row, column)];
    return column % 2 == 0 ? pair >> 4 : pair & 0x0F;
}

// One frame's parts, as views into a record or a tape block.
struct frame {
    std::span<const std::uint8_t> attributes;  // attribute_size bytes
    std::span<const std::uint8_t> samples;     // sample_size bytes
    std::span<const std::uint8_t> name_block;  // name_block_size bytes; empty in a tape block
};

// The "stream.bin" record of a frame. Throws std::invalid_argument when a
// part has the wrong size.
std::vector<std::uint8_t> encode_record(const frame& parts);

// The data bytes of the "stream.tap" block, and the whole block pair.
std::vector<std::uint8_t> encode_tap_data(const frame& parts);
const tape::tape_header& tap_header();
std::vector<std::uint8_t> encode_tap_pair(const frame& parts);

// True for a record's name block: a NUL-terminated frame file name ending
// in ".png", zeros after it.
bool is_name_block(std::span<const std::uint8_t> block);

// A record read back; nothing when it is not record_size bytes or its name
// block holds no frame file name.
std::optional<frame> decode_record(std::span<const std::uint8_t> record);

// A tape block's data read back; nothing when it is not tap_data_size bytes.
std::optional<frame> decode_tap_data(std::span<const std::uint8_t> data);

}  // namespace formats::stream_record
