#pragma once
// TAP tape images: a file is nothing but blocks, each a 2-byte little-endian
// length followed by a flag byte, the contents and an XOR checksum byte.
// Every piece of data is stored as a ZX Spectrum CODE file: a 19-byte header
// block followed by its data block.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tape {

// The whole header block and the start of the data block that follows it
// (its length and flag), written in front of every data block.
inline constexpr std::size_t header_size = 24;
using tape_header = std::array<std::uint8_t, header_size>;

inline constexpr std::size_t name_size = 10;
// Flag, 17 bytes of contents and checksum.
inline constexpr std::uint16_t header_block_length = 19;
inline constexpr std::uint8_t header_flag = 0x00;
inline constexpr std::uint8_t data_flag = 0xFF;
inline constexpr std::uint8_t code_file_type = 3;
// What both converters put into the second parameter of a CODE header,
// which the machine does not use for CODE files.
inline constexpr std::uint16_t code_parameter = 32768;

// Offsets inside tape_header.
inline constexpr std::size_t data_length_offset = 14;
inline constexpr std::size_t start_address_offset = 16;
inline constexpr std::size_t parameter_offset = 18;
inline constexpr std::size_t header_checksum_offset = 20;
inline constexpr std::size_t data_block_length_offset = 21;

// XOR of the header block's flag and contents, offsets 2 to 19.
std::uint8_t header_checksum(const tape_header& header);

// A CODE header for `data_length` bytes loading at `start_address`.
// `name` is padded with spaces (or cut) to the 10 bytes of the file name.
tape_header make_code_header(std::string_view name, std::uint16_t data_length, std::uint16_t start_address,
                             std::uint16_t parameter);

// Running checksum of a data block: starts at the flag byte so that the
// XOR of flag, data and checksum is 0.
struct data_checksum {
    std::uint8_t value = data_flag;
    void add(std::uint8_t byte) { value ^= byte; }
};

// Appends header, data and checksum: data.size() + 25 bytes.
void append_block_pair(std::vector<std::uint8_t>& out, const tape_header& header, std::span<const std::uint8_t> data);

inline constexpr std::uint8_t program_file_type = 0;

// A header for a BASIC program of `program_length` bytes without variables,
// which runs from `autostart_line` once loaded.
tape_header make_program_header(std::string_view name, std::uint16_t program_length, std::uint16_t autostart_line);

// Appends one block of any flag: length word, flag, contents and checksum.
// Machine-code loaders read such headerless blocks straight to where they
// belong. Throws std::length_error for more than 65533 bytes of contents.
void append_block(std::vector<std::uint8_t>& out, std::uint8_t flag, std::span<const std::uint8_t> contents);

}  // namespace tape
