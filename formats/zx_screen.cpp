/*
 * Converts a screen between top-down pixel rows and display-memory order. Both directions place
 * rows through row_offset, so they stay inverse to each other; attributes are already in order and
 * move unchanged.
 */
#include "formats/zx_screen.h"

#include <algorithm>
#include <stdexcept>

namespace formats::zx_screen {

std::vector<std::uint8_t> encode(const screen& picture) {
    if (!zx_spectrum.takes(picture.cell_height) || picture.attributes.size() != attribute_size(picture.cell_height)) {
        throw std::invalid_argument("a ZX Spectrum screen needs one attribute byte per cell");
    }
    std::vector<std::uint8_t> bytes(screen_size(picture.cell_height));
    for (int y = 0; y < height; ++y) {
        const auto* const row = picture.rows.data() + static_cast<std::ptrdiff_t>(y) * columns;
        // Row 9 goes to 256 * 1 + 32 * 1 = 288, and row 64, the first of the second third, to
        // 2048.
        std::copy(row, row + columns, bytes.begin() + static_cast<std::ptrdiff_t>(row_offset(y)));
    }
    std::copy(picture.attributes.begin(), picture.attributes.end(), bytes.begin() + bitmap_size);
    return bytes;
}

std::optional<screen> decode(std::span<const std::uint8_t> bytes) {
    // The size alone selects the cell height: 6912 bytes mean 8 lines, 9216 mean 2.
    const std::optional<int> cell_height = zx_spectrum.cell_height_of_size(bytes.size());
    if (!cell_height) return std::nullopt;
    screen picture;
    picture.cell_height = *cell_height;
    for (int y = 0; y < height; ++y) {
        const auto row = bytes.subspan(row_offset(y), columns);
        std::copy(row.begin(), row.end(), picture.rows.begin() + static_cast<std::ptrdiff_t>(y) * columns);
    }
    const auto attributes = bytes.subspan(bitmap_size);
    picture.attributes.assign(attributes.begin(), attributes.end());
    return picture;
}

}  // namespace formats::zx_screen
