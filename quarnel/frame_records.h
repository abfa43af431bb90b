#pragma once
// A frame's bytes in the two stream files: the samples packed, the record
// of "stream.bin" and the block pair of "stream.tap".

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/stream_record.h"
#include "quarnel/samples.h"

namespace quarnel {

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
