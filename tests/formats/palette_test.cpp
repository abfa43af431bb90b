// The palettes as the viewers and previews build them.

#include <gtest/gtest.h>

#include "formats/palette.h"

namespace {

// Spot-checks palette entries and variant labels, and takes the ZX non-bright percentage to both
// its ends. Entries 0 to 7 are the bright colours and 8 to 15 the same colours dimmed.
TEST(Palettes, ZxVariantsWithTheirNonBrightHalf) {
    const formats::palette saturated = formats::zx_palette(0, 66);
    EXPECT_EQ(saturated[1], (formats::rgb{0, 0, 255}));
    // 66 percent of 255 is 168.3, held as 168.
    EXPECT_EQ(saturated[9], (formats::rgb{0, 0, 168}));
    EXPECT_EQ(saturated[15], (formats::rgb{168, 168, 168}));
    EXPECT_EQ(formats::zx_palette(1, 66)[9], (formats::rgb{10, 10, 116}));
    const formats::palette full = formats::zx_palette(1, 100);
    // At 100 percent the dimmed half must equal the bright one exactly, with no rounding loss.
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(full[k + formats::dark_bank], full[k]) << k;
    const formats::palette none = formats::zx_palette(0, 0);
    for (std::size_t k = 8; k < 16; ++k) EXPECT_EQ(none[k], (formats::rgb{0, 0, 0})) << k;
}

TEST(Palettes, C64Variants) {
    EXPECT_EQ(formats::c64_palette(0)[2], (formats::rgb{104, 55, 43}));
    EXPECT_EQ(formats::c64_palette(1)[15], (formats::rgb{239, 249, 231}));
    EXPECT_STREQ(formats::c64_variants[1].label, "VIC-II by Olbik");
    EXPECT_STREQ(formats::zx_variants[1].label, "PAL measured");
}

}  // namespace
