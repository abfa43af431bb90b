#pragma once
// Pictures as PNG files: apart from the pictures themselves (render), so
// that a build without libpng, the web page's, can still draw them.

#include <cstdint>
#include <vector>

#include "common/result.h"
#include "render/picture.h"

namespace render {

// The picture as the bytes of an 8-bit RGB PNG file, or why it cannot be.
common::result<std::vector<std::uint8_t>> encode_png(const picture& image);

}  // namespace render
