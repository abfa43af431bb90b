#pragma once
// The two target machines as one description each: what a screen of each
// holds, how its colour bytes are laid out and which cell heights it takes.
// Code that differs between the machines asks the description rather than
// branching on a flag of its own.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace formats {

// How a cell's colour byte holds its two colours.
enum class colour_byte_layout {
    // ZX Spectrum attribute: ink in bits 0..2, paper in bits 3..5, bright
    // in bit 6 (flash, bit 7, is never set).
    zx_attribute,
    // C-64 hires colour byte: ink (set bits) in the high nibble, paper in
    // the low nibble.
    c64_nibbles,
};

struct machine {
    enum class id { zx_spectrum, c64 };

    id which;
    std::string_view name;
    int width;
    int height;
    // Colour numbers 0..palette_size - 1 (the ZX's bright bit aside).
    int palette_size;
    colour_byte_layout colour_bytes;
    // Cell heights in lines, from the standard one down.
    std::array<int, 4> cell_heights;
    // Where the screen sits in the machine's memory, when a file says so.
    std::optional<std::uint16_t> load_address;

    constexpr int columns() const { return width / 8; }
    // Whether a colour byte has a bright bit: the palette is then a bright
    // half and a non-bright half of palette_size colours each.
    constexpr bool has_bright() const { return colour_bytes == colour_byte_layout::zx_attribute; }
    constexpr std::size_t bitmap_size() const {
        return static_cast<std::size_t>(columns()) * static_cast<std::size_t>(height);
    }
    constexpr bool takes(int cell_height) const {
        return std::find(cell_heights.begin(), cell_heights.end(), cell_height) != cell_heights.end();
    }
    // One colour byte per cell of 8 pixels by `cell_height` lines.
    constexpr std::size_t colour_size(int cell_height) const {
        return bitmap_size() / static_cast<std::size_t>(cell_height);
    }
    constexpr std::size_t screen_size(int cell_height) const { return bitmap_size() + colour_size(cell_height); }
    // The cell height of a screen of `size` bytes, if one fits.
    constexpr std::optional<int> cell_height_of_size(std::size_t size) const {
        for (const int cell_height : cell_heights) {
            if (screen_size(cell_height) == size) return cell_height;
        }
        return std::nullopt;
    }

    friend constexpr bool operator==(const machine& a, const machine& b) { return a.which == b.which; }
};

inline constexpr machine zx_spectrum{.which = machine::id::zx_spectrum,
                                     .name = "ZX Spectrum",
                                     .width = 256,
                                     .height = 192,
                                     .palette_size = 8,
                                     .colour_bytes = colour_byte_layout::zx_attribute,
                                     .cell_heights = {8, 4, 2, 1},
                                     .load_address = 16384};

inline constexpr machine c64{.which = machine::id::c64,
                             .name = "C-64",
                             .width = 320,
                             .height = 200,
                             .palette_size = 16,
                             .colour_bytes = colour_byte_layout::c64_nibbles,
                             .cell_heights = {8, 4, 2, 1},
                             .load_address = std::nullopt};

static_assert(zx_spectrum.screen_size(8) == 6912 && zx_spectrum.screen_size(1) == 12288);
static_assert(c64.screen_size(8) == 9000 && c64.screen_size(1) == 16000);

}  // namespace formats
