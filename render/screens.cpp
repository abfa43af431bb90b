/*
 * Turns screen bytes into pictures pixel by pixel: the bitmap gives each pixel's bit, the cell
 * bytes behind it the two colours to choose from. A pair of screens goes through one machine's
 * renderer twice before it is blended. Stream frames are first made into a ZX screen and then take
 * the same path.
 */
#include "render/screens.h"

#include "formats/c64_screen.h"
#include "formats/stream_record.h"
#include "formats/zx_screen.h"
#include "render/stream_screen.h"

namespace render {
namespace {

namespace zx = formats::zx_screen;
namespace c64 = formats::c64_screen;

// Bit 7 is the leftmost pixel: x = 10 is pixel 2 of its byte and tests bit 5.
bool bit_set(std::uint8_t byte, int x) { return (byte >> (7 - x % 8)) & 1; }

// Ink and paper share one bright flag, so both come from the same half of the palette; the
// reference points into `colours`.
const formats::rgb& zx_colour(const formats::palette& colours, std::uint8_t attribute_byte, bool ink) {
    const zx::attribute attribute = zx::attribute::of(attribute_byte);
    const int bank = attribute.bright ? formats::bright_bank : formats::dark_bank;
    return colours[static_cast<std::size_t>((ink ? attribute.ink : attribute.paper) + bank)];
}

}  // namespace

picture render_zx_screen(std::span<const std::uint8_t> screen, int cell_height, const formats::palette& colours) {
    picture image(zx::width, zx::height);
    const auto attributes = screen.subspan(zx::bitmap_size);
    for (int y = 0; y < zx::height; ++y) {
        const std::size_t row = zx::row_offset(y);
        for (int x = 0; x < zx::width; ++x) {
            // Integer division finds the cell: with 8-line cells, x = 100 and y = 17 give 2 * 32 +
            // 12 = 76.
            const std::uint8_t attribute =
                attributes[static_cast<std::size_t>((y / cell_height) * zx::columns + x / 8)];
            image.set(x, y, zx_colour(colours, attribute, bit_set(screen[row + static_cast<std::size_t>(x / 8)], x)));
        }
    }
    return image;
}

picture render_c64_screen(std::span<const std::uint8_t> screen, int cell_height, const formats::palette& colours) {
    picture image(c64::width, c64::height);
    const auto colour_bytes = screen.subspan(c64::bitmap_size);
    for (int y = 0; y < c64::height; ++y) {
        for (int x = 0; x < c64::width; ++x) {
            // The offset needs the column as well as the line, because a hires bitmap is stored
            // cell by cell, eight bytes each.
            const std::uint8_t bits = screen[c64::bitmap_offset(y, x / 8)];
            const c64::colours cell =
                c64::colours::of(colour_bytes[static_cast<std::size_t>((y / cell_height) * c64::columns + x / 8)]);
            image.set(x, y, colours[static_cast<std::size_t>(bit_set(bits, x) ? cell.ink : cell.paper)]);
        }
    }
    return image;
}

screen_pictures render_screen_pair(const formats::machine& target, std::span<const std::uint8_t> even,
                                   std::span<const std::uint8_t> odd, int cell_height, const formats::palette& colours,
                                   formats::colour_mix blend_rule) {
    // Any target other than the C-64 is drawn as a ZX screen.
    auto render = [&](std::span<const std::uint8_t> screen) {
        return target == formats::c64 ? render_c64_screen(screen, cell_height, colours)
                                      : render_zx_screen(screen, cell_height, colours);
    };
    screen_pictures pictures{render(even), render(odd), {}};
    // Blending reads both finished screens, so it has to follow their drawing.
    pictures.blended = blend(pictures.even, pictures.odd, blend_rule);
    return pictures;
}

picture render_stream_frame(std::span<const std::uint8_t> samples, std::span<const std::uint8_t> attributes,
                            const formats::palette& colours) {
    // Drawn from the screen the machine would hold, so that the picture and
    // the screen file can never disagree.
    return render_zx_screen(stream_frame_screen(samples, attributes), 8, colours);
}

}  // namespace render
