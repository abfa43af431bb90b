/*
 * Joins two standard screens into one file and splits such a file by its size alone. Encoding
 * copies the screens, while decoding returns views that are valid only as long as the caller's
 * bytes.
 */
#include "formats/zx_picture_files.h"

#include <algorithm>
#include <stdexcept>

namespace formats::zx_picture_files {

std::vector<std::uint8_t> encode_img(std::span<const std::uint8_t> even, std::span<const std::uint8_t> odd) {
    const std::size_t screen = zx_screen::screen_size(img_cell_height);
    // Checked before copying, as a longer screen would be written past the file's 13824 bytes.
    if (even.size() != screen || odd.size() != screen) {
        throw std::invalid_argument("an .img file holds two standard screens");
    }
    std::vector<std::uint8_t> file(img_size);
    std::copy(even.begin(), even.end(), file.begin());
    std::copy(odd.begin(), odd.end(), file.begin() + static_cast<std::ptrdiff_t>(screen));
    return file;
}

std::optional<formats::screen_pair> decode_img(std::span<const std::uint8_t> file) {
    if (file.size() != img_size) return std::nullopt;
    const std::size_t screen = zx_screen::screen_size(img_cell_height);
    return formats::screen_pair{file.first(screen), file.subspan(screen), img_cell_height};
}

}  // namespace formats::zx_picture_files
