// Screens and stream frames drawn as the machines show them, from screens
// whose bytes the tests spell out.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "formats/c64_screen.h"
#include "formats/palette.h"
#include "formats/zx_screen.h"
#include "render/picture.h"
#include "render/picture_png.h"
#include "render/screens.h"
#include "tests/support/png_reader.h"

namespace {

using bytes = std::vector<std::uint8_t>;

const formats::rgb& entry(const formats::palette& colours, int number) {
    return colours[static_cast<std::size_t>(number)];
}

// The byte of pixel row y, columns 8 * column.., in the ZX display file:
// the screen's thirds, then the pixel line within a character row, then
// the character row.
std::size_t zx_display_offset(int y, int column) {
    return static_cast<std::size_t>((y & 0xC0) << 5 | (y & 7) << 8 | (y & 0x38) << 2 | column);
}

TEST(RenderScreens, ZxBitsShowInkOrPaperFromTheirCellsAttribute) {
    const formats::palette zx = formats::machine_palette(formats::zx_spectrum, 0, 66);
    for (const int height : {8, 4, 2, 1}) {
        SCOPED_TRACE(height);
        bytes screen(formats::zx_screen::screen_size(height), 0);
        // Line 9, the second byte of the row: ink, paper, ..., paper, ink.
        const int y = 9;
        screen[zx_display_offset(y, 1)] = 0x81;
        // Its cell: bright red ink (2) on blue paper (1); every other cell
        // plain white ink (7) on black (0).
        const std::size_t attributes = 6144;
        for (std::size_t i = attributes; i < screen.size(); ++i) screen[i] = 0x07;
        screen[attributes + static_cast<std::size_t>(y / height) * 32 + 1] = 0x40 | 1 << 3 | 2;
        const render::picture shown = render::render_zx_screen(screen, height, zx);
        ASSERT_EQ(shown.width, 256);
        ASSERT_EQ(shown.height, 192);
        EXPECT_EQ(shown.at(8, y), entry(zx, formats::bright_bank + 2));
        EXPECT_EQ(shown.at(9, y), entry(zx, formats::bright_bank + 1));
        EXPECT_EQ(shown.at(15, y), entry(zx, formats::bright_bank + 2));
        EXPECT_EQ(shown.at(7, y), entry(zx, formats::dark_bank + 0)) << "the cell to the left";
        // The first line of the next cell down takes that cell's colours.
        const int below = (y / height + 1) * height;
        EXPECT_EQ(shown.at(8, below), entry(zx, formats::dark_bank + 0));
    }
}

TEST(RenderScreens, C64SetBitsTakeTheHighNibbleAndClearBitsTheLow) {
    const formats::palette c64 = formats::machine_palette(formats::c64, 0, 66);
    for (const int height : {8, 4, 2, 1}) {
        SCOPED_TRACE(height);
        bytes screen(formats::c64_screen::screen_size(height), 0);
        const int y = 13;
        screen[formats::c64_screen::bitmap_offset(y, 2)] = 0x41;  // pixels 17 and 23 of the row set
        const std::size_t colours = 8000;
        screen[colours + static_cast<std::size_t>(y / height) * 40 + 2] = 0x5E;  // green (5) on light blue (14)
        const render::picture shown = render::render_c64_screen(screen, height, c64);
        ASSERT_EQ(shown.width, 320);
        ASSERT_EQ(shown.height, 200);
        EXPECT_EQ(shown.at(16, y), entry(c64, 14));
        EXPECT_EQ(shown.at(17, y), entry(c64, 5));
        EXPECT_EQ(shown.at(23, y), entry(c64, 5));
        EXPECT_EQ(shown.at(24, y), entry(c64, 0)) << "the next cell, colour byte 0";
    }
}

TEST(RenderScreens, EveryStreamSampleInksAsManyPixelsAsItsLevel) {
    const formats::palette zx = formats::machine_palette(formats::zx_spectrum, 0, 66);
    const bytes attributes(768, 0x07);  // white ink on black paper
    for (int level = 0; level < 16; ++level) {
        SCOPED_TRACE(level);
        const bytes samples(1536, static_cast<std::uint8_t>(level * 0x11));
        const render::picture frame = render::render_stream_frame(samples, attributes, zx);
        ASSERT_EQ(frame.width, 256);
        // Squares at the corners and in the middle of the frame.
        for (const auto& [left, top] : {std::pair{0, 0}, std::pair{252, 188}, std::pair{128, 96}}) {
            int ink = 0;
            for (int y = top; y < top + 4; ++y) {
                for (int x = left; x < left + 4; ++x)
                    ink += frame.at(x, y) == entry(zx, formats::dark_bank + 7) ? 1 : 0;
            }
            EXPECT_EQ(ink, level) << "square at " << left << "," << top;
        }
    }
}

TEST(RenderPictures, BlendsMixLightOrNumbersAndThePngHoldsThePixels) {
    render::picture white(2, 1);
    render::picture black(2, 1);
    white.set(0, 0, {255, 255, 255});
    white.set(1, 0, {200, 100, 0});
    black.set(0, 0, {0, 0, 0});
    black.set(1, 0, {200, 100, 0});
    const render::picture numbers = render::blend(white, black, formats::colour_mix::average);
    const render::picture light = render::blend(white, black, formats::colour_mix::light);
    EXPECT_EQ(numbers.at(0, 0), (formats::rgb{127, 127, 127}));
    // Half the light of white is well above half its number.
    EXPECT_GT(light.at(0, 0).red, 160);
    EXPECT_EQ(light.at(1, 0), (formats::rgb{200, 100, 0})) << "a colour with itself stays";
    EXPECT_EQ(numbers.at(1, 0), (formats::rgb{200, 100, 0}));

    const auto png = render::encode_png(light);
    ASSERT_TRUE(png) << png.error();
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "render-blend.png";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    const test_support::rgb_image read = test_support::read_png_rgb(file);
    ASSERT_EQ(read.width, 2);
    ASSERT_EQ(read.height, 1);
    EXPECT_EQ(read.pixels, light.pixels);
}

}  // namespace
