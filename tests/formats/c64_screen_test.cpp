// The C-64 hires bitmap layout, and its writer and reader against each other.

#include <gtest/gtest.h>

#include <random>

#include "formats/c64_screen.h"

namespace {

namespace c64 = formats::c64_screen;

// Pins the packing of a C-64 cell's two colours, the place of a bitmap byte in the file, and the
// trip of a whole screen through encode and decode. The layout tests use literal numbers, because
// a round trip alone would still pass if the writer and the reader shared one mistake.
TEST(C64Colours, InkInTheHighNibblePaperInTheLow) {
    EXPECT_EQ((c64::colours{1, 0}.byte()), 0x10);  // white set bits on black
    EXPECT_EQ((c64::colours{0, 14}.byte()), 0x0E);
    EXPECT_EQ(c64::colours::of(0xB6), (c64::colours{11, 6}));
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(c64::colours::of(static_cast<std::uint8_t>(byte)).byte(), byte);
    }
}

TEST(C64ScreenLayout, CharactersHoldTheirEightLinesTogether) {
    EXPECT_EQ(c64::bitmap_offset(1, 0), 1u);
    EXPECT_EQ(c64::bitmap_offset(0, 1), 8u);
    EXPECT_EQ(c64::bitmap_offset(8, 0), 320u);
    EXPECT_EQ(c64::bitmap_offset(199, 39), 7999u);
    // 8000 bitmap bytes plus one colour byte per cell: 40 across and 200 / cell_height down, so
    // cells of 8 add 1000 and cells of 1 add 8000.
    const std::pair<int, std::size_t> sizes[] = {{8, 9000}, {4, 10000}, {2, 12000}, {1, 16000}};
    for (const auto& [cell_height, size] : sizes) EXPECT_EQ(c64::screen_size(cell_height), size);
}

TEST(C64Screen, WrittenAndReadBackForEveryCellHeight) {
    std::mt19937 random(3);
    for (int cell_height : formats::c64.cell_heights) {
        SCOPED_TRACE(cell_height);
        c64::screen picture;
        picture.cell_height = cell_height;
        for (auto& byte : picture.rows) byte = static_cast<std::uint8_t>(random());
        picture.colour_bytes.resize(c64::colour_size(cell_height));
        for (auto& byte : picture.colour_bytes) byte = static_cast<std::uint8_t>(random());
        const std::vector<std::uint8_t> bytes = c64::encode(picture);
        ASSERT_EQ(bytes.size(), c64::screen_size(cell_height));
        EXPECT_EQ(bytes[320 + 8 * 3 + 2], picture.rows[10 * 40 + 3]);
        EXPECT_TRUE(std::equal(picture.colour_bytes.begin(), picture.colour_bytes.end(), bytes.begin() + 8000));
        const std::optional<c64::screen> back = c64::decode(bytes, cell_height);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->rows, picture.rows);
        EXPECT_EQ(back->colour_bytes, picture.colour_bytes);
        // The size belongs to one cell height only, so asking for another must fail.
        EXPECT_FALSE(c64::decode(bytes, cell_height == 8 ? 4 : 8));
        picture.colour_bytes.push_back(0);
        EXPECT_THROW(c64::encode(picture), std::invalid_argument);
    }
}

}  // namespace
