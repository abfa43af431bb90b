/*
 * Describes a picture's size to the shared PNG writer and returns that writer's bytes or failure
 * unchanged.
 */
#include "render/picture_png.h"

#include "common/png_writer.h"

namespace render {

common::result<std::vector<std::uint8_t>> encode_png(const picture& image) {
    common::png_layout layout;
    layout.width = static_cast<std::uint32_t>(image.width);
    layout.height = static_cast<std::uint32_t>(image.height);
    return common::encode_png(layout, image.pixels);
}

}  // namespace render
