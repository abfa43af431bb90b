#pragma once
// The screens of the two machines and the video stream frames, drawn as
// the machines show them.

#include <cstddef>
#include <cstdint>
#include <span>

#include "parvolin/settings/palette.h"
#include "scrview/picture.h"

namespace scrview {

inline constexpr int zx_width = 256;
inline constexpr int zx_height = 192;
inline constexpr std::size_t zx_bitmap_size = 6144;
inline constexpr int c64_width = 320;
inline constexpr int c64_height = 200;
inline constexpr std::size_t c64_bitmap_size = 8000;

inline constexpr std::size_t stream_sample_bytes = 1536;
inline constexpr std::size_t stream_attribute_bytes = 768;

// ZX Spectrum colours: entries 0..7 bright, 8..15 at `bright_ratio` percent.
parvolin::palette zx_palette(int model, int bright_ratio);
parvolin::palette c64_palette(int model);

// Bytes of one screen: the bitmap, then one attribute (or colour) byte per
// cell of 8 pixels by `attr_height` lines.
std::size_t zx_screen_size(int attr_height);
std::size_t c64_screen_size(int attr_height);

// A screen as the ZX Spectrum shows it: the display file interleaves its
// pixel rows by thirds and character rows; bit 6 of an attribute selects
// the bright half of the palette.
picture render_zx_screen(std::span<const std::uint8_t> screen, int attr_height, const parvolin::palette& colours);

// A hires bitmap screen as the C-64 shows it: the bitmap runs in 8 x 8
// character cells; a colour byte's high nibble colours set bits.
picture render_c64_screen(std::span<const std::uint8_t> screen, int attr_height, const parvolin::palette& colours);

// One stream frame at the size of the ZX screen: every 4-bit sample is a
// 4 x 4 square with as many ink pixels as its level, in an ordered pattern,
// between the paper and ink of its 2 x 2 block's attribute.
picture render_stream_frame(std::span<const std::uint8_t> samples, std::span<const std::uint8_t> attributes,
                            const parvolin::palette& colours);

}  // namespace scrview
