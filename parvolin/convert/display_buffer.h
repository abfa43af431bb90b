#pragma once
// Pixels kept in the display's own format, so that a window can show a
// buffer as it is, without converting it on every redraw.

#include <cstddef>
#include <cstdint>
#include <span>

#include "parvolin/convert/picture_memory.h"

namespace parvolin {

// Writes one pixel of components 0..255 at `destination`; neither clamps
// nor masks.
using pixel_packer = void (*)(std::uint8_t* destination, int red, int green, int blue);

// A 16-bit true-colour display: 5-6-5 in the host's byte order.
void pack_rgb565(std::uint8_t* destination, int red, int green, int blue);
// Deeper displays: 8-8-8 in a 32-bit word in the host's byte order, top byte 0.
void pack_rgb888(std::uint8_t* destination, int red, int green, int blue);

struct pixel_format {
    pixel_packer pack;
    int bytes_per_pixel;
};

inline constexpr pixel_format rgb565_format{pack_rgb565, 2};
inline constexpr pixel_format rgb888_format{pack_rgb888, 4};

// width x height pixels, row after row from the top, with no gap between
// rows; all black at first. A size that cannot be had throws std::bad_alloc.
class display_buffer {
public:
    display_buffer(int width, int height, pixel_format format);

    int width() const { return width_; }
    int height() const { return height_; }
    const pixel_format& format() const { return format_; }

    std::uint8_t* pixel(int x, int y) {
        return pixels_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                 static_cast<std::size_t>(x)) * static_cast<std::size_t>(format_.bytes_per_pixel);
    }
    void put(int x, int y, int red, int green, int blue) { format_.pack(pixel(x, y), red, green, blue); }

    std::span<std::uint8_t> bytes() { return pixels_; }
    std::span<const std::uint8_t> bytes() const { return pixels_; }

private:
    int width_;
    int height_;
    pixel_format format_;
    picture_memory<std::uint8_t> pixels_;
};

}  // namespace parvolin
