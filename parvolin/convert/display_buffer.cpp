/*
 * Packs colours into display words and allocates the buffer, whose format must pair each packer
 * with the byte count it writes.
 */
#include "parvolin/convert/display_buffer.h"

#include <cstring>
#include <stdexcept>

namespace parvolin {

void pack_rgb565(std::uint8_t* destination, int red, int green, int blue) {
    // Drops the low bits: 255, 128, 0 gives 63488 + 1024 + 0 = 0xFC00.
    const auto word = static_cast<std::uint16_t>(((red >> 3) << 11) + ((green >> 2) << 5) + (blue >> 3));
    std::memcpy(destination, &word, sizeof word);
}

void pack_rgb888(std::uint8_t* destination, int red, int green, int blue) {
    const auto word = static_cast<std::uint32_t>((red << 16) + (green << 8) + blue);
    std::memcpy(destination, &word, sizeof word);
}

display_buffer::display_buffer(int width, int height, pixel_format format)
    : width_(width), height_(height), format_(format) {
    // Must precede the casts below, which would turn -1 into a huge size; zero passes.
    if (width < 0 || height < 0) throw std::invalid_argument("negative display buffer size");
    pixels_.resize(checked_size(static_cast<std::size_t>(width), static_cast<std::size_t>(height),
                                static_cast<std::size_t>(format.bytes_per_pixel)));
}

}  // namespace parvolin
