#pragma once
// The screens of the two machines and the video stream frames, drawn as
// the machines show them. Screens come as the converters write them: the
// bitmap in the machine's memory order, then one attribute (or colour) byte
// per cell of 8 pixels by `cell_height` lines.

#include <cstdint>
#include <span>

#include "formats/machine.h"
#include "formats/palette.h"
#include "render/picture.h"

namespace render {

// A ZX Spectrum screen: a clear bit shows the attribute's paper, a set bit
// its ink, from the bright half of the palette when the bright bit is set.
// Takes formats::zx_screen::screen_size(cell_height) bytes.
picture render_zx_screen(std::span<const std::uint8_t> screen, int cell_height, const formats::palette& colours);

// A C-64 hires bitmap screen: a colour byte's high nibble colours set bits,
// its low nibble clear bits. Takes formats::c64_screen::screen_size(cell_height) bytes.
picture render_c64_screen(std::span<const std::uint8_t> screen, int cell_height, const formats::palette& colours);

// The three pictures of a converted picture: its two screens and what the
// eye sees when they alternate, blended by `blend_rule` (see blend()).
struct screen_pictures {
    picture even;
    picture odd;
    picture blended;
};
screen_pictures render_screen_pair(const formats::machine& target, std::span<const std::uint8_t> even,
                                   std::span<const std::uint8_t> odd, int cell_height, const formats::palette& colours,
                                   formats::colour_mix blend_rule = formats::colour_mix::light);

// One stream frame at the size of the ZX screen: every 4-bit sample is a
// 4 x 4 square with as many ink pixels as its level, in an ordered pattern,
// between the paper and ink of its 2 x 2 block's attribute.
picture render_stream_frame(std::span<const std::uint8_t> samples, std::span<const std::uint8_t> attributes,
                            const formats::palette& colours);

}  // namespace render
