/*
 * Decodes a whole PNG into memory with libpng's simplified API: the header first, for the size,
 * then the pixels as tightly packed RGB rows.
 */
#include "tests/support/png_reader.h"

#include <png.h>

#include <stdexcept>

namespace test_support {

rgb_image read_png_rgb(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        throw std::runtime_error(path.string() + ": " + image.message);
    }
    // Must be set before PNG_IMAGE_SIZE, which reckons the buffer from it: 256x192 takes 147456
    // bytes.
    image.format = PNG_FORMAT_RGB;
    rgb_image result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error(path.string() + ": " + image.message);
    }
    return result;
}

}  // namespace test_support
