/*
 * Packs a raw C-64 screen into a fixed-size picture file and takes it out again. The screen's
 * bitmap and video matrix are adjacent in the file too, so one copy moves both; decode does not
 * hand back the border colour.
 */
#include "formats/art_studio.h"

#include <stdexcept>

#include "common/little_endian.h"

namespace formats::art_studio {

std::vector<std::uint8_t> encode(std::span<const std::uint8_t> screen, std::uint8_t border) {
    if (screen.size() != c64_screen::screen_size(cell_height)) {
        throw std::invalid_argument("an Art Studio picture holds one screen of 8-line cells");
    }
    // Zero-filled, so the bytes after the border at 9002, 9003 to 9008, are already the padding.
    std::vector<std::uint8_t> file(file_size, 0);
    common::write_word(file, 0, load_address);
    std::copy(screen.begin(), screen.end(), file.begin() + bitmap_offset);
    file[border_offset] = border;
    return file;
}

std::optional<std::vector<std::uint8_t>> decode(std::span<const std::uint8_t> file) {
    // The size is compared first, so the load address is read only from a file long enough to hold
    // it.
    if (file.size() != file_size || common::read_word(file, 0) != load_address) return std::nullopt;
    const auto screen = file.subspan(bitmap_offset, c64_screen::screen_size(cell_height));
    return std::vector<std::uint8_t>(screen.begin(), screen.end());
}

}  // namespace formats::art_studio
