/*
 * Builds and reads two-screen memory images for whatever layout the caller passes. Both directions
 * check the layout with parts_fit before any offset is used, then turn memory addresses into file
 * positions with file_offset. encode splits each raw screen into bitmap and matrix and places them
 * separately; decode joins them again through gather.
 */
#include "formats/c64_memory_image.h"

#include <algorithm>
#include <stdexcept>

#include "common/little_endian.h"

namespace formats::c64_memory_image {
namespace {

using byte_span = std::span<const std::uint8_t>;

// Checks no bounds itself: the part must fit at the offset, which parts_fit and the screen size
// check in encode ensure.
void place(std::vector<std::uint8_t>& file, std::size_t offset, byte_span part) {
    std::copy(part.begin(), part.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The result is bitmap first, then matrix, whichever comes first in the file.
std::vector<std::uint8_t> gather(byte_span file, std::size_t bitmap, std::size_t matrix) {
    std::vector<std::uint8_t> screen(c64_screen::screen_size(cell_height));
    const byte_span bitmap_bytes = file.subspan(bitmap, c64_screen::bitmap_size);
    const byte_span matrix_bytes = file.subspan(matrix, matrix_size);
    std::copy(bitmap_bytes.begin(), bitmap_bytes.end(), screen.begin());
    std::copy(matrix_bytes.begin(), matrix_bytes.end(), screen.begin() + c64_screen::bitmap_size);
    return screen;
}

}  // namespace

std::vector<std::uint8_t> encode(const two_screen_layout& layout, byte_span even, byte_span odd) {
    const std::size_t screen = c64_screen::screen_size(cell_height);
    // Must come before file_size: a layout that passes has its end above its load address, so the
    // subtraction there cannot wrap.
    if (!parts_fit(layout)) throw std::invalid_argument("the parts of a two-screen layout overlap");
    if (even.size() != screen || odd.size() != screen) {
        throw std::invalid_argument("a two-screen hires picture holds two screens of 8-line cells");
    }
    std::vector<std::uint8_t> file(file_size(layout), 0);
    common::write_word(file, 0, layout.load_address);
    // With the hires_lace layout, bitmap A at 0x4000 goes to offset 2 and matrix B at 0x8000 to 2
    // + 0x4000 = 16386.
    place(file, file_offset(layout, layout.bitmap_a), even.first(c64_screen::bitmap_size));
    place(file, file_offset(layout, layout.matrix_a), even.subspan(c64_screen::bitmap_size));
    place(file, file_offset(layout, layout.matrix_b), odd.subspan(c64_screen::bitmap_size));
    place(file, file_offset(layout, layout.bitmap_b), odd.first(c64_screen::bitmap_size));
    return file;
}

std::optional<screens> decode(const two_screen_layout& layout, byte_span file) {
    if (!parts_fit(layout) || file.size() != file_size(layout) || common::read_word(file, 0) != layout.load_address) {
        return std::nullopt;
    }
    return screens{gather(file, file_offset(layout, layout.bitmap_a), file_offset(layout, layout.matrix_a)),
                   gather(file, file_offset(layout, layout.bitmap_b), file_offset(layout, layout.matrix_b))};
}

}  // namespace formats::c64_memory_image
