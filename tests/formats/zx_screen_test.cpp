// The ZX Spectrum screen layout against the machine's own address wiring,
// and its writer and reader against each other.

#include <gtest/gtest.h>

#include <random>

#include "formats/zx_screen.h"

namespace {

namespace zx = formats::zx_screen;

zx::screen random_screen(int cell_height, unsigned seed) {
    std::mt19937 random(seed);
    zx::screen picture;
    picture.cell_height = cell_height;
    for (auto& byte : picture.rows) byte = static_cast<std::uint8_t>(random());
    picture.attributes.resize(zx::attribute_size(cell_height));
    for (auto& byte : picture.attributes) byte = static_cast<std::uint8_t>(random());
    return picture;
}

TEST(ZxAttribute, FieldsSitInTheirBits) {
    struct row {
        std::uint8_t byte;
        zx::attribute fields;
    };
    const row rows[] = {
        {0x00, {0, 0, false, false}}, {0x07, {7, 0, false, false}},
        {0x38, {0, 7, false, false}}, {0x47, {7, 0, true, false}},  // bright white ink on black
        {0x8A, {2, 1, false, true}},                                // flashing red on blue
        {0x77, {7, 6, true, false}},                                // bright white on yellow
        {0xFF, {7, 7, true, true}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.byte));
        EXPECT_EQ(zx::attribute::of(r.byte), r.fields);
        EXPECT_EQ(r.fields.byte(), r.byte);
    }
    // The colour number is made of the green, red and blue bits.
    EXPECT_EQ((zx::attribute{zx::red_bit | zx::green_bit, zx::blue_bit, false, false}.byte()), 0x0E);
    EXPECT_EQ(zx::blue_bit | zx::red_bit | zx::green_bit, 7);
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(zx::attribute::of(static_cast<std::uint8_t>(byte)).byte(), byte);
    }
}

// The display memory address of pixel row y is 010 y7 y6 y2 y1 y0 y5 y4 y3
// followed by the five column bits.
TEST(ZxScreenLayout, RowOffsetsFollowTheAddressLines) {
    for (int y = 0; y < zx::height; ++y) {
        const int address = 0x4000 | (y & 0xC0) << 5 | (y & 0x07) << 8 | (y & 0x38) << 2;
        EXPECT_EQ(zx::load_address + zx::row_offset(y), static_cast<std::size_t>(address)) << y;
    }
    EXPECT_EQ(zx::row_offset(1), 256u);
    EXPECT_EQ(zx::row_offset(8), 32u);
    EXPECT_EQ(zx::row_offset(64), 2048u);
    EXPECT_EQ(zx::row_offset(191) + 31, 6143u);
}

TEST(ZxScreenLayout, ScreenSizesPerCellHeight) {
    const std::pair<int, std::size_t> sizes[] = {{8, 6912}, {4, 7680}, {2, 9216}, {1, 12288}};
    for (const auto& [cell_height, size] : sizes) {
        EXPECT_EQ(zx::screen_size(cell_height), size);
        EXPECT_EQ(formats::zx_spectrum.cell_height_of_size(size), cell_height);
    }
    EXPECT_EQ(zx::bitmap_size, 6144u);
    EXPECT_EQ(zx::load_address, 16384);
    for (std::size_t size : {0u, 6144u, 6911u, 6913u, 13824u})
        EXPECT_FALSE(formats::zx_spectrum.cell_height_of_size(size)) << size;
}

TEST(ZxScreen, WrittenAndReadBackForEveryCellHeight) {
    for (int cell_height : formats::zx_spectrum.cell_heights) {
        SCOPED_TRACE(cell_height);
        const zx::screen picture = random_screen(cell_height, static_cast<unsigned>(cell_height));
        const std::vector<std::uint8_t> bytes = zx::encode(picture);
        ASSERT_EQ(bytes.size(), zx::screen_size(cell_height));
        // Row 9 (character row 1, pixel line 1), column 5.
        EXPECT_EQ(bytes[256 + 32 + 5], picture.rows[9 * 32 + 5]);
        EXPECT_TRUE(std::equal(picture.attributes.begin(), picture.attributes.end(), bytes.begin() + 6144));
        const std::optional<zx::screen> back = zx::decode(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->cell_height, cell_height);
        EXPECT_EQ(back->rows, picture.rows);
        EXPECT_EQ(back->attributes, picture.attributes);
    }
}

TEST(ZxScreen, RefusesSizesThatFitNoCellHeight) {
    zx::screen picture = random_screen(8, 1);
    picture.attributes.pop_back();
    EXPECT_THROW(zx::encode(picture), std::invalid_argument);
    picture.cell_height = 3;
    EXPECT_THROW(zx::encode(picture), std::invalid_argument);
    const std::vector<std::uint8_t> short_screen(6911);
    EXPECT_FALSE(zx::decode(short_screen));
}

}  // namespace
