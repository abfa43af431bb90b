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

namespace formats::c64_screen {

inline constexpr int width = 320;
inline constexpr int height = 200;
inline constexpr int columns = width / 8;  // bytes per pixel row, cells per cell row
inline constexpr int character_rows = height / 8;
inline constexpr std::size_t bitmap_size = std::size_t{columns} * height;  // 8000

inline constexpr std::array<int, 4> attr_heights = {8, 4, 2, 1};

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

constexpr bool valid_attr_height(int attr_height) {
    return attr_height == 1 || attr_height == 2 || attr_height == 4 || attr_height == 8;
}

constexpr std::size_t colour_size(int attr_height) { return bitmap_size / static_cast<std::size_t>(attr_height); }
constexpr std::size_t screen_size(int attr_height) { return bitmap_size + colour_size(attr_height); }

// A screen as pictures hold it: pixel rows from the top, 40 bytes each, bit
// 7 leftmost; then the colour bytes.
struct screen {
    int attr_height = 8;
    std::array<std::uint8_t, bitmap_size> rows{};
    std::vector<std::uint8_t> colour_bytes;  // colour_size(attr_height) bytes
};

// The screen in bitmap order, screen_size(attr_height) bytes. Throws
// std::invalid_argument when the colour bytes do not fit the height.
std::vector<std::uint8_t> encode(const screen& picture);

// Nothing in the bytes tells the cell height: the caller gives it, and
// nothing comes back when the size does not fit it.
std::optional<screen> decode(std::span<const std::uint8_t> bytes, int attr_height);

}  // namespace formats::c64_screen
