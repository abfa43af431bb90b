#pragma once
// PNG files put together chunk by chunk, for files no encoder writes: a
// header that lies about the size, a chunk that claims gigabytes, data cut
// short. The fuzz harness mends the CRCs of mutated files with the same
// pieces.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace test_support {

inline constexpr std::array<std::uint8_t, 8> png_signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG's numbers are big-endian.
void append_big_endian(std::vector<std::uint8_t>& out, std::uint32_t value);
void store_big_endian(std::uint8_t* out, std::uint32_t value);

// The CRC that follows a chunk: of its four type bytes and its data.
std::uint32_t png_chunk_crc(std::span<const std::uint8_t> type_and_data);

// Appends a whole chunk: length, type, data and CRC.
void append_png_chunk(std::vector<std::uint8_t>& png, std::string_view type, std::span<const std::uint8_t> data);

// `count` zero bytes as a zlib stream, as IDAT chunks hold image data;
// counts beyond memory are streamed.
std::vector<std::uint8_t> deflated_zeros(std::uint64_t count);

}  // namespace test_support
