// The palette a run converts to, as the checks prepare it.

#include <gtest/gtest.h>

#include "tests/parvolin/parvolin_support.h"

namespace {

using parvolin::rgb;
using parvolin_test::configure;
using parvolin_test::grey;

// Checks the sixteen colours that a request carries after its switches are read. The tests build
// requests for both machines with different palette, brightness and grey switches, then compare
// entries or the label with literal values. For grey mode, greys_of reports entries whose three
// components differ and returns the red values, so one list can stand for a range.
std::vector<int> greys_of(const parvolin::palette& colours, int first, int last) {
    std::vector<int> values;
    for (int i = first; i <= last; ++i) {
        const rgb& entry = colours[static_cast<std::size_t>(i)];
        EXPECT_EQ(entry.red, entry.green) << "entry " << i;
        EXPECT_EQ(entry.red, entry.blue) << "entry " << i;
        values.push_back(entry.red);
    }
    return values;
}

TEST(Palette, ZxVariantWithItsNonBrightHalf) {
    const auto config = configure({"a.jpg"});
    EXPECT_EQ(parvolin_test::read_line({"a.jpg"}).palette_label, "RGB saturated");
    // The index works as bits: 1 adds blue, 2 red and 4 green, so entry 5 is blue with green.
    // Adding 8 gives the same colour at level 168 instead of 255, which makes entries 0 and 8 both
    // black.
    const parvolin::palette expected = {{{0, 0, 0},
                                         {0, 0, 255},
                                         {255, 0, 0},
                                         {255, 0, 255},
                                         {0, 255, 0},
                                         {0, 255, 255},
                                         {255, 255, 0},
                                         {255, 255, 255},
                                         {0, 0, 0},
                                         {0, 0, 168},
                                         {168, 0, 0},
                                         {168, 0, 168},
                                         {0, 168, 0},
                                         {0, 168, 168},
                                         {168, 168, 0},
                                         {168, 168, 168}}};
    EXPECT_EQ(config.colours, expected);

    const auto measured = configure({"-m1", "a.jpg"});
    EXPECT_EQ(parvolin_test::read_line({"-m1", "a.jpg"}).palette_label, "PAL measured");
    EXPECT_EQ(measured.colours[3], (rgb{176, 48, 224}));
    EXPECT_EQ(measured.colours[9], (rgb{10, 10, 116}));
}

TEST(Palette, BrightRatioEnds) {
    const auto black = configure({"-b0", "a.jpg"});
    // At ratio 0 the upper half is black; at 100 it equals the lower half entry by entry.
    for (int i = 8; i < 16; ++i) EXPECT_EQ(black.colours[static_cast<std::size_t>(i)], grey(0)) << i;
    const auto equal = configure({"-b100", "a.jpg"});
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(equal.colours[i + 8], equal.colours[i]) << i;
}

TEST(Palette, C64Variants) {
    const auto config = configure({"-v", "a.jpg"});
    EXPECT_EQ(parvolin_test::read_line({"-v", "a.jpg"}).palette_label, "CCS64 default");
    EXPECT_EQ(config.colours[2], (rgb{104, 55, 43}));
    EXPECT_EQ(config.colours[15], (rgb{149, 149, 149}));
    const auto olbik = configure({"-v", "-m1", "a.jpg"});
    EXPECT_EQ(parvolin_test::read_line({"-v", "-m1", "a.jpg"}).palette_label, "VIC-II by Olbik");
    EXPECT_EQ(olbik.colours[0], (rgb{25, 29, 25}));
    EXPECT_EQ(olbik.colours[14], (rgb{163, 151, 255}));
}

TEST(Palette, GreyModeTurnsTheUsedEntriesGrey) {
    const auto zx = configure({"-g", "a.jpg"});
    // With the usual weight of 0.587, full green is 149.685 and the list wants 149, so the
    // fraction is dropped, not rounded.
    EXPECT_EQ(greys_of(zx.colours, 0, 7), (std::vector<int>{0, 29, 76, 105, 149, 178, 225, 255}));
    // The same colours at level 168: blue falls from 29.07 to 29.07 * 168 / 255 = 19.15, giving
    // 19.
    EXPECT_EQ(greys_of(zx.colours, 8, 15), (std::vector<int>{0, 19, 50, 69, 98, 117, 148, 168}));

    const auto c64 = configure({"-g", "-v", "a.jpg"});
    EXPECT_EQ(c64.colours[2], grey(68));
    EXPECT_EQ(c64.colours[1], grey(255));
    // Called for the checks inside it; the returned list isn't needed.
    greys_of(c64.colours, 0, 15);
}

TEST(Palette, GreyOfTruncates) {
    EXPECT_EQ(formats::grey_of({104, 55, 43}), 68);  // 68.319
    EXPECT_EQ(formats::grey_of({0, 0, 255}), 29);    // 29.07
    // White must stay at the top value: a sum falling just below 255 would be cut to 254.
    EXPECT_EQ(formats::grey_of({255, 255, 255}), 255);
}

}  // namespace
