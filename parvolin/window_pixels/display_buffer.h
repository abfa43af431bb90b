#pragma once
// Pixels kept in the display's own format, so that a window can show a
// buffer as it is, without converting it on every redraw.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "parvolin/convert/picture_memory.h"
#include "parvolin/convert/rgb_picture.h"
#include "parvolin/convert/source_picture.h"

namespace parvolin {

// How a true-colour display stores a pixel: red, green and blue in the
// bits of their masks within a word of bytes_per_pixel bytes, in the
// host's byte order. A component of 0..255 goes into a narrower field by
// its top bits and fills a wider one (10 bits on a 30-bit display) by
// repeating its bits, so that 255 stays full intensity.
class pixel_format {
public:
    pixel_format(std::uint32_t red_mask, std::uint32_t green_mask, std::uint32_t blue_mask, int bytes_per_pixel);

    int bytes_per_pixel() const { return bytes_per_pixel_; }

    // Components 0..255; others are held to that range.
    std::uint32_t pixel(int red, int green, int blue) const;
    void pack(std::uint8_t* destination, int red, int green, int blue) const;

private:
    using channel = std::array<std::uint32_t, 256>;
    static channel make_channel(std::uint32_t mask);

    channel red_;
    channel green_;
    channel blue_;
    int bytes_per_pixel_;
};

// A 16-bit display: 5-6-5, (red >> 3) << 11 + (green >> 2) << 5 + (blue >> 3).
const pixel_format& rgb565_format();
// 24 and 32-bit displays: 8-8-8 in a 32-bit word, (red << 16) + (green << 8) + blue.
const pixel_format& rgb888_format();

// width x height pixels, row after row from the top, with no gap between
// rows; all black at first. A size that cannot be had throws std::bad_alloc.
class display_buffer {
public:
    display_buffer(int width, int height, const pixel_format& format);

    int width() const { return width_; }
    int height() const { return height_; }
    const pixel_format& format() const { return *format_; }

    std::uint8_t* pixel(int x, int y) {
        return pixels_.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) *
                   static_cast<std::size_t>(format_->bytes_per_pixel());
    }
    void put(int x, int y, int red, int green, int blue) { format_->pack(pixel(x, y), red, green, blue); }

    std::span<std::uint8_t> bytes() { return pixels_; }
    std::span<const std::uint8_t> bytes() const { return pixels_; }

private:
    int width_;
    int height_;
    const pixel_format* format_;
    picture_memory<std::uint8_t> pixels_;
};

// The decoded picture, which must have the buffer's size.
void show_picture(const source_picture& picture, display_buffer& view);

// Lines first .. first + count - 1 of a picture of the buffer's size.
void show_lines(const rgb_picture& picture, int first, int count, display_buffer& view);

}  // namespace parvolin
