// What the windows show, without a window: the pixel formats, the region
// selection with its frame, the mouse buttons and the space bar, and the
// window titles.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "parvolin/window_pixels/display_buffer.h"
#include "parvolin/window_pixels/selection_frame.h"
#include "parvolin/window_pixels/title_buffer.h"
#include "tests/parvolin/parvolin_support.h"

namespace {

using parvolin::selection;
using parvolin_test::configure;

// A picture whose pixels all differ, so that a pixel inverted in the wrong
// place cannot pass for an unchanged one.
parvolin::display_buffer patterned(int width, int height, const parvolin::pixel_format& format) {
    parvolin::display_buffer view(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) view.put(x, y, x % 256, y % 256, (x * 7 + y * 13) % 256);
    }
    return view;
}

// The outline of the region's rectangle, as far as it lies in the picture.
bool on_outline(const selection& region, int region_height, int x, int y) {
    if (x < region.x || x >= region.x + region.w || y < region.y || y >= region.y + region_height) return false;
    return y == region.y || y == region.y + region_height - 1 || x == region.x || x == region.x + region.w - 1;
}

bool inverted(const std::uint8_t* before, const std::uint8_t* after, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        if (after[i] != static_cast<std::uint8_t>(~before[i])) return false;
    }
    return true;
}

struct frame_case {
    std::vector<std::string> switches;
    int picture_width, picture_height;
    selection region;
};

const frame_case frame_cases[] = {
    {{}, 200, 150, {0, 0, 256}},      // smaller than the target: no right side, no bottom edge
    {{}, 400, 300, {30, 20, 266}},    // wholly inside
    {{}, 400, 300, {300, 200, 256}},  // cut at the right and at the bottom
    {{}, 400, 300, {100, 108, 256}},  // bottom edge on the last row
    {{}, 400, 300, {144, 0, 256}},    // right side on the last column
    {{}, 400, 300, {399, 299, 256}},  // only the corner pixel is left
    {{"-v"}, 330, 210, {5, 5, 320}},  // 8:5 frame of the C-64
};

TEST(SelectionFrame, InvertsTheOutlineInsideThePictureAndRestoresItSecondTime) {
    for (const parvolin::pixel_format* format : {&parvolin::rgb888_format(), &parvolin::rgb565_format()}) {
        const int bytes = format->bytes_per_pixel();
        for (const frame_case& row : frame_cases) {
            SCOPED_TRACE(::testing::Message()
                         << bytes << " bytes, " << row.picture_width << "x" << row.picture_height << " at "
                         << row.region.x << "," << row.region.y << " width " << row.region.w);
            std::vector<std::string> arguments = row.switches;
            arguments.push_back("a.jpg");
            const auto config = configure(arguments);
            const parvolin::display_buffer original = patterned(row.picture_width, row.picture_height, *format);
            parvolin::display_buffer view = original;
            parvolin::toggle_selection_frame(config, row.region, view);
            const int region_height = parvolin::selection_height(config, row.region);
            int wrong = 0;
            for (int y = 0; y < row.picture_height; ++y) {
                for (int x = 0; x < row.picture_width; ++x) {
                    const std::uint8_t* before = const_cast<parvolin::display_buffer&>(original).pixel(x, y);
                    const std::uint8_t* after = view.pixel(x, y);
                    const bool expected = on_outline(row.region, region_height, x, y);
                    const bool changed_as_expected =
                        expected ? inverted(before, after, bytes)
                                 : std::memcmp(before, after, static_cast<std::size_t>(bytes)) == 0;
                    if (!changed_as_expected && ++wrong <= 3) ADD_FAILURE() << "pixel " << x << "," << y;
                }
            }
            parvolin::toggle_selection_frame(config, row.region, view);
            EXPECT_TRUE(std::equal(view.bytes().begin(), view.bytes().end(), original.bytes().begin()));
        }
    }
}

TEST(SelectionFrame, RefusesACornerOutsideThePicture) {
    const auto config = configure({"a.jpg"});
    parvolin::display_buffer view(100, 80, parvolin::rgb888_format());
    EXPECT_THROW(parvolin::toggle_selection_frame(config, {100, 0, 256}, view), std::invalid_argument);
    EXPECT_THROW(parvolin::toggle_selection_frame(config, {0, 80, 256}, view), std::invalid_argument);
    EXPECT_THROW(parvolin::toggle_selection_frame(config, {-1, 0, 256}, view), std::invalid_argument);
}

TEST(InvertPixel, ComplementsEveryByteTheUnusedTopByteToo) {
    std::uint8_t pixel[4] = {0x00, 0x0F, 0xA5, 0x00};
    parvolin::invert_pixel(pixel, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(pixel, pixel + 4), (std::vector<std::uint8_t>{0xFF, 0xF0, 0x5A, 0xFF}));
    std::uint8_t narrow[3] = {0x12, 0x34, 0x56};
    parvolin::invert_pixel(narrow, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(narrow, narrow + 3), (std::vector<std::uint8_t>{0xED, 0xCB, 0x56}));
}

struct press_case {
    std::vector<std::string> switches;
    selection before;
    unsigned button;
    int x, y;
    selection after;
};

const press_case press_cases[] = {
    {{}, {0, 0, 256}, 3, 300, 300, {0, 0, 400}},          // down wins: (300 x 256) / 192
    {{"-v"}, {0, 0, 320}, 3, 50, 100, {0, 0, 320}},       // (100 x 320) / 200 = 160: held at the minimum
    {{}, {100, 100, 300}, 3, 50, 50, {100, 100, 256}},    // above and left of the corner
    {{}, {100, 100, 256}, 3, 90, 400, {100, 100, 400}},   // left of the corner, far below: (300 x 256) / 192
    {{}, {100, 100, 256}, 3, 390, 110, {100, 100, 290}},  // across wins
    {{}, {10, 10, 300}, 1, 40, 50, {40, 50, 300}},        // the corner moves, the width stays
    {{}, {10, 10, 300}, 2, 40, 50, {10, 10, 300}},        // middle button
    {{}, {10, 10, 300}, 4, 40, 50, {10, 10, 300}},        // wheel
    // Beyond the picture (a window manager may enlarge the window): the
    // corner stays on the picture.
    {{}, {10, 10, 300}, 1, 450, 320, {399, 299, 300}},
    {{}, {10, 10, 300}, 1, -5, -7, {0, 0, 300}},
    {{}, {10, 10, 300}, 3, 900, 20, {10, 10, 890}},
};

TEST(PressButton, MovesOrSizesTheRegionAsTheButtonSays) {
    for (const press_case& row : press_cases) {
        SCOPED_TRACE(::testing::Message() << "button " << row.button << " at " << row.x << "," << row.y);
        std::vector<std::string> arguments = row.switches;
        arguments.push_back("a.jpg");
        const auto config = configure(arguments);
        const parvolin::display_buffer picture(400, 300, parvolin::rgb888_format());
        const selection after = parvolin::press_button(config, row.before, row.button, row.x, row.y, picture);
        EXPECT_EQ(after.x, row.after.x);
        EXPECT_EQ(after.y, row.after.y);
        EXPECT_EQ(after.w, row.after.w);
    }
}

TEST(PressButton, SpaceKeepsTheCornerAndStartsFromTheTargetSize) {
    const auto config = configure({"-v", "a.jpg"});
    const selection start = parvolin::initial_selection(config);
    EXPECT_EQ(start.x, 0);
    EXPECT_EQ(start.y, 0);
    EXPECT_EQ(start.w, 320);
    const selection reset = parvolin::reset_selection_width(config, {17, 23, 999});
    EXPECT_EQ(reset.x, 17);
    EXPECT_EQ(reset.y, 23);
    EXPECT_EQ(reset.w, 320);
}

TEST(TitleBuffer, NameVersionAndTextCutToTheBufferWithNoTraceOfEarlierTitles) {
    parvolin::title_buffer titles;
    EXPECT_STREQ(titles.compose("cat.jpg"), "Parvolin 1.6: cat.jpg");
    const std::string long_name(3000, 'n');
    const std::string cut = titles.compose(long_name);
    EXPECT_EQ(cut.size(), parvolin::title_buffer::capacity - 1);
    EXPECT_EQ(cut, "Parvolin 1.6: " + long_name.substr(0, cut.size() - 14));
    EXPECT_STREQ(titles.compose("Even VRAM"), "Parvolin 1.6: Even VRAM");
    EXPECT_STREQ(titles.compose(""), "Parvolin 1.6: ");
}

std::uint32_t word_of(const parvolin::pixel_format& format, int red, int green, int blue) {
    std::uint8_t bytes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    format.pack(bytes, red, green, blue);
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, static_cast<std::size_t>(format.bytes_per_pixel()));
    EXPECT_EQ(word, format.pixel(red, green, blue));
    if (format.bytes_per_pixel() == 2) {
        EXPECT_EQ(bytes[2], 0xAA) << "two bytes written";
    }
    return word;
}

TEST(PixelFormats, PackByTheVisualsColourMasks) {
    const struct {
        int red, green, blue;
        std::uint32_t word;
    } rows565[] = {{255, 255, 255, 0xFFFF},
                   {255, 0, 0, 0xF800},
                   {0, 255, 0, 0x07E0},
                   {0, 0, 255, 0x001F},
                   {128, 128, 128, 0x8410}};
    for (const auto& row : rows565)
        EXPECT_EQ(word_of(parvolin::rgb565_format(), row.red, row.green, row.blue), row.word);
    EXPECT_EQ(word_of(parvolin::rgb888_format(), 104, 55, 43), 0x68372Bu);

    // The masks of the two layouts give exactly what they always gave, for
    // every component value.
    const parvolin::pixel_format masks565(0xF800, 0x07E0, 0x001F, 2);
    const parvolin::pixel_format masks888(0xFF0000, 0x00FF00, 0x0000FF, 4);
    for (int v = 0; v < 256; ++v) {
        const auto c = static_cast<std::uint32_t>(v);
        ASSERT_EQ(masks565.pixel(v, 255 - v, v / 2), ((c >> 3) << 11) + (((255 - c) >> 2) << 5) + ((c / 2) >> 3)) << v;
        ASSERT_EQ(masks888.pixel(v, 255 - v, v / 2), (c << 16) + ((255 - c) << 8) + c / 2) << v;
    }

    // A 30-bit display: ten bits a component, the eight repeated into them
    // so that full intensity stays full.
    const parvolin::pixel_format thirty(0x3FF00000, 0x000FFC00, 0x000003FF, 4);
    EXPECT_EQ(word_of(thirty, 255, 255, 255), 0x3FFFFFFFu);
    EXPECT_EQ(word_of(thirty, 255, 0, 0), 0x3FF00000u);
    EXPECT_EQ(word_of(thirty, 0, 128, 1), (514u << 10) + 4u);
    // Blue in the high bits, as some visuals have it.
    const parvolin::pixel_format bgr(0x0000FF, 0x00FF00, 0xFF0000, 4);
    EXPECT_EQ(word_of(bgr, 1, 2, 3), 0x030201u);
}

TEST(DisplayBuffer, BlackBuffersThatShowPicturesOrNothingWhenTheSizeCannotBeHad) {
    parvolin::display_buffer view(3, 2, parvolin::rgb565_format());
    EXPECT_EQ(view.bytes().size(), 12u);
    for (const std::uint8_t byte : view.bytes()) ASSERT_EQ(byte, 0u);

    parvolin::source_picture words(3, 2);
    words.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080, 0};
    parvolin::show_picture(words, view);
    const std::uint16_t expected[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x8410, 0};
    EXPECT_EQ(std::memcmp(view.bytes().data(), expected, sizeof expected), 0);

    parvolin::rgb_picture lines(3, 2);
    lines.at(0, 1) = {255, 255, 255};
    parvolin::show_lines(lines, 0, 1, view);
    EXPECT_EQ(std::memcmp(view.bytes().data(), "\0\0\0\0\0\0", 6), 0) << "the first line is shown";
    EXPECT_EQ(std::memcmp(view.bytes().data() + 6, expected + 3, 6), 0) << "the second is left";
    EXPECT_THROW(parvolin::show_lines(lines, 1, 2, view), std::invalid_argument);
    EXPECT_THROW(parvolin::show_picture(parvolin::source_picture(2, 3), view), std::invalid_argument);

    // Sizes whose byte counts leave the address space fail before any
    // allocation is tried.
    EXPECT_THROW(parvolin::display_buffer(0x7FFFFFFF, 0x7FFFFFFF, parvolin::rgb888_format()), std::bad_alloc);
}

}  // namespace
