#pragma once
// The ZX Spectrum screen as its display memory holds it, from 16384 on: the
// 6144-byte display file, then the attribute bytes. The display file
// interleaves pixel rows: each third of the screen holds the first pixel
// line of its eight character rows, then the second, and so on. The
// standard machine has one attribute per 8 x 8 cell (768 bytes, a 6912-byte
// screen); the finer cells of 4, 2 and 1 lines keep the same order, one
// row of 32 attributes per cell row from the top, in the longer screens
// that multicolour pictures use (9216 bytes for 2 lines, 12288 for 1).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formats/machine.h"

namespace formats::zx_screen {

inline constexpr int width = zx_spectrum.width;
inline constexpr int height = zx_spectrum.height;
inline constexpr int columns = width / 8;                              // bytes per pixel row, cells per cell row
inline constexpr std::size_t bitmap_size = zx_spectrum.bitmap_size();  // 6144
inline constexpr std::uint16_t load_address = *zx_spectrum.load_address;
// The name parvolin gives every screen on tape: SCREEN$ is the keyword 0xAA.
inline constexpr std::string_view tape_name = "Parvolin \xAA";

// Colour numbers 0..7 are made of three bits.
inline constexpr int blue_bit = 1;
inline constexpr int red_bit = 2;
inline constexpr int green_bit = 4;

// The attribute byte of a cell: ink (set bits) in bits 0..2, paper in bits
// 3..5, bright in bit 6, flash in bit 7.
struct attribute {
    int ink = 0;
    int paper = 0;
    bool bright = false;
    bool flash = false;

    static constexpr int ink_mask = 0x07;
    static constexpr int paper_shift = 3;
    static constexpr std::uint8_t bright_mask = 0x40;
    static constexpr std::uint8_t flash_mask = 0x80;

    constexpr std::uint8_t byte() const {
        return static_cast<std::uint8_t>((ink & ink_mask) | (paper & ink_mask) << paper_shift |
                                         (bright ? bright_mask : 0) | (flash ? flash_mask : 0));
    }
    static constexpr attribute of(std::uint8_t byte) {
        return {byte & ink_mask, (byte >> paper_shift) & ink_mask, (byte & bright_mask) != 0, (byte & flash_mask) != 0};
    }
    friend constexpr bool operator==(const attribute&, const attribute&) = default;
};

// Offset in the display file of the first byte of pixel row y.
constexpr std::size_t row_offset(int y) {
    return 2048 * static_cast<std::size_t>(y / 64) + 256 * static_cast<std::size_t>(y % 8) +
           32 * static_cast<std::size_t>((y / 8) % 8);
}

// Attribute bytes and whole screen bytes for cells of `cell_height` lines.
constexpr std::size_t attribute_size(int cell_height) { return zx_spectrum.colour_size(cell_height); }
constexpr std::size_t screen_size(int cell_height) { return zx_spectrum.screen_size(cell_height); }

// A screen as pictures hold it: pixel rows from the top, 32 bytes each, bit
// 7 leftmost, a set bit showing ink; then the attribute bytes.
struct screen {
    int cell_height = 8;
    std::array<std::uint8_t, bitmap_size> rows{};
    std::vector<std::uint8_t> attributes;  // attribute_size(cell_height) bytes
};

// The screen in display-memory order, screen_size(cell_height) bytes.
// Throws std::invalid_argument when the attributes do not fit the height.
std::vector<std::uint8_t> encode(const screen& picture);

// A screen read back from display-memory order; nothing when its size fits
// no cell height.
std::optional<screen> decode(std::span<const std::uint8_t> bytes);

}  // namespace formats::zx_screen
