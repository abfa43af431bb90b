#pragma once
// The C-64 hires bitmap screen as parvolin writes it raw: the 8000-byte
// bitmap in the order the VIC-II reads it, each 8 x 8 character's eight
// lines together, characters left to right along a character row; then one
// colour byte per cell, 40 per cell row from the top. With cells of 8
// lines the colour bytes are the 1000 bytes of the video matrix.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/machine.h"

namespace formats::c64_screen {

inline constexpr int width = c64.width;
inline constexpr int height = c64.height;
inline constexpr int columns = width / 8;  // bytes per pixel row, cells per cell row
inline constexpr int character_rows = height / 8;
inline constexpr std::size_t bitmap_size = c64.bitmap_size();  // 8000

// A colour byte: the high nibble colours set bits (ink), the low nibble
// clear bits (paper).
struct colours {
    int ink = 0;
    int paper = 0;

    static constexpr int nibble_mask = 0x0F;
    static constexpr int ink_shift = 4;

    constexpr std::uint8_t byte() const {
        return static_cast<std::uint8_t>((ink & nibble_mask) << ink_shift | (paper & nibble_mask));
    }
    static constexpr colours of(std::uint8_t byte) { return {byte >> ink_shift, byte & nibble_mask}; }
    friend constexpr bool operator==(const colours&, const colours&) = default;
};

// Offset in the bitmap of the byte of pixel row y and column `column`.
constexpr std::size_t bitmap_offset(int y, int column) {
    return 320 * static_cast<std::size_t>(y / 8) + 8 * static_cast<std::size_t>(column) +
           static_cast<std::size_t>(y % 8);
}

constexpr std::size_t colour_size(int cell_height) { return c64.colour_size(cell_height); }
constexpr std::size_t screen_size(int cell_height) { return c64.screen_size(cell_height); }

// A screen as pictures hold it: pixel rows from the top, 40 bytes each, bit
// 7 leftmost; then the colour bytes.
struct screen {
    int cell_height = 8;
    std::array<std::uint8_t, bitmap_size> rows{};
    std::vector<std::uint8_t> colour_bytes;  // colour_size(cell_height) bytes
};

// The screen in bitmap order, screen_size(cell_height) bytes. Throws
// std::invalid_argument when the colour bytes do not fit the height.
std::vector<std::uint8_t> encode(const screen& picture);

// Nothing in the bytes tells the cell height: the caller gives it, and
// nothing comes back when the size does not fit it.
std::optional<screen> decode(std::span<const std::uint8_t> bytes, int cell_height);

}  // namespace formats::c64_screen
