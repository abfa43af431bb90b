#pragma once
// A decoded picture, as the decoders hand it to the conversion.

#include <cstddef>
#include <cstdint>

#include "parvolin/convert/picture_memory.h"

namespace parvolin {

// 0x00RRGGBB words, row after row from the top. A size that cannot be had
// throws std::bad_alloc.
struct source_picture {
    source_picture(std::uint32_t picture_width, std::uint32_t picture_height)
        : width(picture_width),
          height(picture_height),
          pixels(static_cast<std::size_t>(picture_width) * picture_height) {}

    std::uint32_t width;
    std::uint32_t height;
    picture_memory<std::uint32_t> pixels;
};

}  // namespace parvolin
