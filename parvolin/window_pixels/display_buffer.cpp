/*
 * Turns red, green and blue components into pixels laid out as the display stores them. A
 * pixel_format computes three 256-entry tables once, so packing a pixel is three lookups joined by
 * OR. show_picture and show_lines check sizes first and then write through display_buffer::put,
 * which does no bounds check of its own.
 */
#include "parvolin/window_pixels/display_buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace parvolin {
namespace {

// The eight bits of the component repeated from the top of the field down.
std::uint32_t fit_to_field(std::uint32_t component, int bits) {
    // Whole copies of the byte are appended until the field is covered, then the surplus low bits
    // are dropped. For 5 bits, 255 becomes 255 >> 3 = 31; for 10 bits, 0x80 becomes 0x8080 >> 6 =
    // 0x202.
    std::uint64_t repeated = 0;
    int filled = 0;
    while (filled < bits) {
        repeated = (repeated << 8) | component;
        filled += 8;
    }
    return static_cast<std::uint32_t>(repeated >> (filled - bits));
}

}  // namespace

pixel_format::channel pixel_format::make_channel(std::uint32_t mask) {
    channel values{};
    // An absent channel adds nothing to a pixel. Going on would shift by 32, since countr_zero of
    // 0 is the full word width, and that is undefined.
    if (mask == 0) return values;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    for (std::uint32_t component = 0; component < values.size(); ++component) {
        // With mask 0x07E0 the shift is 5 and the field 6 bits wide, so 255 gives 63 << 5 =
        // 0x07E0.
        values[component] = (fit_to_field(component, bits) << shift) & mask;
    }
    return values;
}

pixel_format::pixel_format(std::uint32_t red_mask, std::uint32_t green_mask, std::uint32_t blue_mask,
                           int bytes_per_pixel)
    : red_(make_channel(red_mask)),
      green_(make_channel(green_mask)),
      blue_(make_channel(blue_mask)),
      bytes_per_pixel_(bytes_per_pixel) {
    // These are the two sizes pack can write.
    if (bytes_per_pixel != 2 && bytes_per_pixel != 4) throw std::invalid_argument("pixels of 2 or 4 bytes");
}

std::uint32_t pixel_format::pixel(int red, int green, int blue) const {
    // Clamping keeps the index inside the 256-entry tables.
    const auto index = [](int component) { return static_cast<std::size_t>(std::clamp(component, 0, 255)); };
    return red_[index(red)] | green_[index(green)] | blue_[index(blue)];
}

void pixel_format::pack(std::uint8_t* destination, int red, int green, int blue) const {
    const std::uint32_t word = pixel(red, green, blue);
    if (bytes_per_pixel_ == 2) {
        // Narrowing first picks the low 16 bits whatever the byte order; copying two bytes
        // straight from the 32-bit word would take the high half on a big-endian machine.
        const auto half = static_cast<std::uint16_t>(word);
        std::memcpy(destination, &half, sizeof half);
    } else {
        std::memcpy(destination, &word, sizeof word);
    }
}

const pixel_format& rgb565_format() {
    // Buffers keep a pointer to their format, so it has to outlive them; a static does.
    static const pixel_format format(0xF800, 0x07E0, 0x001F, 2);
    return format;
}

const pixel_format& rgb888_format() {
    static const pixel_format format(0xFF0000, 0x00FF00, 0x0000FF, 4);
    return format;
}

display_buffer::display_buffer(int width, int height, const pixel_format& format)
    : width_(width), height_(height), format_(&format) {
    // Tested before the casts to size_t, which would turn a negative into a huge size.
    if (width < 0 || height < 0) throw std::invalid_argument("negative display buffer size");
    pixels_.resize(checked_size(static_cast<std::size_t>(width), static_cast<std::size_t>(height),
                                static_cast<std::size_t>(format.bytes_per_pixel())));
}

void show_picture(const source_picture& picture, display_buffer& view) {
    // The source pointer advances in step with x and y, so differing sizes would shear the rows or
    // read past the pixels.
    if (picture.width != static_cast<std::uint32_t>(view.width()) ||
        picture.height != static_cast<std::uint32_t>(view.height())) {
        throw std::invalid_argument("display buffer does not have the picture's size");
    }
    const std::uint32_t* word = picture.pixels.data();
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x, ++word) {
            // 0x00FF8000 splits into 255, 128 and 0. Red is not masked, so the top byte has to be
            // zero; otherwise red exceeds 255 and is clamped there.
            view.put(x, y, static_cast<int>(*word >> 16), static_cast<int>((*word >> 8) & 0xFF),
                     static_cast<int>(*word & 0xFF));
        }
    }
}

void show_lines(const rgb_picture& picture, int first, int count, display_buffer& view) {
    // A count of 0 is accepted and draws nothing.
    if (picture.width() != view.width() || picture.height() != view.height() || first < 0 || count < 0 ||
        first + count > view.height()) {
        throw std::invalid_argument("lines outside the display buffer");
    }
    for (int y = first; y < first + count; ++y) {
        for (int x = 0; x < view.width(); ++x) {
            const rgb& colour = picture.at(x, y);
            view.put(x, y, colour.red, colour.green, colour.blue);
        }
    }
}

}  // namespace parvolin
