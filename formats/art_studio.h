#pragma once
// Art Studio hires pictures, the file C-64 paint programs and viewers load
// for the hires bitmap mode: the load address 0x2000 (little-endian), the
// 8000-byte bitmap in VIC-II order, the 1000-byte video matrix (high
// nibble: the colour of set bits), the border colour, and zero padding to
// the 9009 bytes of the format.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/c64_screen.h"

namespace formats::art_studio {

inline constexpr std::uint16_t load_address = 0x2000;
inline constexpr std::size_t address_size = 2;
inline constexpr std::size_t bitmap_offset = address_size;
inline constexpr std::size_t matrix_offset = bitmap_offset + c64_screen::bitmap_size;  // 8002
inline constexpr std::size_t matrix_size = c64_screen::colour_size(8);                 // 1000
inline constexpr std::size_t border_offset = matrix_offset + matrix_size;              // 9002
inline constexpr std::size_t file_size = 9009;
inline constexpr std::uint8_t black_border = 0;

// The cell height the format holds: the video matrix colours 8 x 8 cells.
inline constexpr int cell_height = 8;

// A raw C-64 screen of 8-line cells (c64_screen::screen_size(8) bytes) as
// an Art Studio file. Throws std::invalid_argument for any other size.
std::vector<std::uint8_t> encode(std::span<const std::uint8_t> screen, std::uint8_t border = black_border);

// The raw screen of an Art Studio file: bitmap and video matrix; nothing
// when the size or the load address is not the format's.
std::optional<std::vector<std::uint8_t>> decode(std::span<const std::uint8_t> file);

}  // namespace formats::art_studio
