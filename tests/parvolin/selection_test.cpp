// The region selection without a window: the frame, the mouse buttons and
// the space bar; the window titles; the picture buffers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "parvolin/view/picture_buffers.h"
#include "parvolin/view/selection_frame.h"
#include "parvolin/view/title_buffer.h"
#include "tests/parvolin/parvolin_support.h"

namespace {

using parvolin::selection;
using parvolin_test::configure;

// A picture whose pixels all differ, so that a pixel inverted in the wrong
// place cannot pass for an unchanged one.
parvolin::display_buffer patterned(int width, int height, parvolin::pixel_format format) {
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
    for (const parvolin::pixel_format format : {parvolin::rgb888_format, parvolin::rgb565_format}) {
        for (const frame_case& row : frame_cases) {
            SCOPED_TRACE(::testing::Message() << format.bytes_per_pixel << " bytes, " << row.picture_width << "x"
                                              << row.picture_height << " at " << row.region.x << "," << row.region.y
                                              << " width " << row.region.w);
            std::vector<std::string> arguments = row.switches;
            arguments.push_back("a.jpg");
            const auto config = configure(arguments);
            const parvolin::display_buffer original = patterned(row.picture_width, row.picture_height, format);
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
                        expected ? inverted(before, after, format.bytes_per_pixel)
                                 : std::memcmp(before, after, static_cast<std::size_t>(format.bytes_per_pixel)) == 0;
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
    parvolin::display_buffer view(100, 80, parvolin::rgb888_format);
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
    {{}, {0, 0, 256}, 3, 300, 300, {0, 0, 400}},       // down wins: (300 x 256) / 192
    {{"-v"}, {0, 0, 320}, 3, 50, 100, {0, 0, 320}},    // (100 x 320) / 200 = 160: held at the minimum
    {{}, {100, 100, 300}, 3, 50, 50, {100, 100, 256}},  // above and left of the corner
    {{}, {100, 100, 256}, 3, 90, 400, {100, 100, 400}}, // left of the corner, far below: (300 x 256) / 192
    {{}, {100, 100, 256}, 3, 390, 110, {100, 100, 290}},// across wins
    {{}, {10, 10, 300}, 1, 40, 50, {40, 50, 300}},      // the corner moves, the width stays
    {{}, {10, 10, 300}, 2, 40, 50, {10, 10, 300}},      // middle button
    {{}, {10, 10, 300}, 4, 40, 50, {10, 10, 300}},      // wheel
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
        const parvolin::display_buffer picture(400, 300, parvolin::rgb888_format);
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

TEST(PictureBuffers, ThreeBlackBuffersOrNothingWhenTheSizeCannotBeHad) {
    const auto config = configure({"-v", "a.jpg"});
    const auto buffers = parvolin::obtain_picture_buffers(config, parvolin::rgb565_format, 30, 20);
    ASSERT_TRUE(buffers);
    EXPECT_EQ(buffers->src_rgb.pixels.size(), 600u);
    EXPECT_EQ(buffers->src_view.bytes().size(), 1200u);
    EXPECT_EQ(buffers->scaled_view.width(), 320);
    EXPECT_EQ(buffers->scaled_view.height(), 200);
    EXPECT_EQ(buffers->scaled_view.bytes().size(), 320u * 200 * 2);
    for (const std::uint32_t word : buffers->src_rgb.pixels) ASSERT_EQ(word, 0u);
    for (const std::uint8_t byte : buffers->scaled_view.bytes()) ASSERT_EQ(byte, 0u);

    // Sizes whose byte counts leave the address space fail before any
    // allocation is tried.
    EXPECT_FALSE(parvolin::obtain_picture_buffers(config, parvolin::rgb888_format, 0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_FALSE(parvolin::obtain_picture_buffers(config, parvolin::rgb888_format, 0x80000000u, 1));
    EXPECT_THROW(parvolin::display_buffer(0x7FFFFFFF, 0x7FFFFFFF, parvolin::rgb888_format), std::bad_alloc);
}

}  // namespace
