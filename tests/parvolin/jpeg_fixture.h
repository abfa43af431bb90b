#pragma once
// JPEG pictures made in code for the tests, and decoding them as the
// program does.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <jpeglib.h>

#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/scale.h"
#include "tests/parvolin/scaled_photo.h"

namespace parvolin_test {

using sample_source = std::function<std::uint8_t(int x, int y, int component)>;

// A baseline JPEG at the highest quality.
void write_jpeg(const std::filesystem::path& path, int width, int height, int components, J_COLOR_SPACE space,
                const sample_source& sample);

struct decoded {
    parvolin::source_picture picture;
    int components;
};

// The words the program decodes; throws std::runtime_error with the
// library's message when it gives up.
decoded decode(const std::filesystem::path& path);

}  // namespace parvolin_test
