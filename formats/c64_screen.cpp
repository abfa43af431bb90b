/*
 * Converts between pixel rows from top to bottom and the character order of the raw bitmap. Both
 * directions walk the same rows and columns and use bitmap_offset for the raw side, so one undoes
 * the other; the colour bytes follow the bitmap unchanged.
 */
#include "formats/c64_screen.h"

#include <algorithm>
#include <stdexcept>

namespace formats::c64_screen {

std::vector<std::uint8_t> encode(const screen& picture) {
    if (!c64.takes(picture.cell_height) || picture.colour_bytes.size() != colour_size(picture.cell_height)) {
        throw std::invalid_argument("a C-64 screen needs one colour byte per cell");
    }
    std::vector<std::uint8_t> bytes(screen_size(picture.cell_height));
    for (int y = 0; y < height; ++y) {
        for (int column = 0; column < columns; ++column) {
            // For y = 9 and column 1, row byte 9 * 40 + 1 = 361 lands at 320 + 8 + 1 = 329.
            bytes[bitmap_offset(y, column)] = picture.rows[static_cast<std::size_t>(y * columns + column)];
        }
    }
    std::copy(picture.colour_bytes.begin(), picture.colour_bytes.end(), bytes.begin() + bitmap_size);
    return bytes;
}

std::optional<screen> decode(std::span<const std::uint8_t> bytes, int cell_height) {
    if (!c64.takes(cell_height) || bytes.size() != screen_size(cell_height)) return std::nullopt;
    screen picture;
    picture.cell_height = cell_height;
    for (int y = 0; y < height; ++y) {
        for (int column = 0; column < columns; ++column) {
            picture.rows[static_cast<std::size_t>(y * columns + column)] = bytes[bitmap_offset(y, column)];
        }
    }
    // The size check above leaves exactly the colour bytes after the bitmap.
    const auto colour_bytes = bytes.subspan(bitmap_size);
    picture.colour_bytes.assign(colour_bytes.begin(), colour_bytes.end());
    return picture;
}

}  // namespace formats::c64_screen
