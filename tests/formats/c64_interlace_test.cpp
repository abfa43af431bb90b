// The two-screen C-64 hires files: where every part of each screen lands,
// the zero bytes between them, and the writers and readers against each
// other.

#include <gtest/gtest.h>

#include <random>

#include "formats/c64_memory_image.h"

namespace {

namespace image = formats::c64_memory_image;

std::vector<std::uint8_t> random_screen(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> screen(9000);
    for (auto& byte : screen) byte = static_cast<std::uint8_t>(random() | 1);  // no zero: a lost byte shows
    return screen;
}

struct format_case {
    const char* name;
    const image::two_screen_layout& layout;
    std::size_t size;
    std::uint8_t load_high;
    // File offsets: the load address takes the first two bytes.
    std::size_t bitmap_a, matrix_a, matrix_b, bitmap_b;
};

const format_case formats_cases[] = {
    {"hle", image::hires_lace, 32770, 0x40, 2 + 0x0000, 2 + 0x2000, 2 + 0x4000, 2 + 0x6000},
    {"hlf", image::hires_interlace, 24578, 0x20, 2 + 0x0000, 2 + 0x2800, 2 + 0x2400, 2 + 0x4000},
};

TEST(C64TwoScreenFiles, EachPartAtItsAddressAndZeroBetween) {
    const std::vector<std::uint8_t> even = random_screen(1), odd = random_screen(2);
    for (const format_case& format : formats_cases) {
        SCOPED_TRACE(format.name);
        const std::vector<std::uint8_t> file = image::encode(format.layout, even, odd);
        ASSERT_EQ(file.size(), format.size);
        EXPECT_EQ(file[0], 0x00);
        EXPECT_EQ(file[1], format.load_high);
        struct part {
            std::size_t offset;
            const std::vector<std::uint8_t>& screen;
            std::size_t from;
            std::size_t size;
        };
        const part parts[] = {{format.bitmap_a, even, 0, 8000},
                              {format.matrix_a, even, 8000, 1000},
                              {format.matrix_b, odd, 8000, 1000},
                              {format.bitmap_b, odd, 0, 8000}};
        std::vector<bool> named(file.size(), false);
        named[0] = named[1] = true;
        for (const part& p : parts) {
            ASSERT_LE(p.offset + p.size, file.size());
            for (std::size_t i = 0; i < p.size; ++i) {
                ASSERT_EQ(file[p.offset + i], p.screen[p.from + i]) << "offset " << p.offset + i;
                EXPECT_FALSE(named[p.offset + i]) << "parts overlap at " << p.offset + i;
                named[p.offset + i] = true;
            }
        }
        for (std::size_t i = 0; i < file.size(); ++i) {
            if (!named[i]) {
                ASSERT_EQ(file[i], 0) << "offset " << i;
            }
        }
    }
}

TEST(C64TwoScreenFiles, ReadBackAsWritten) {
    const std::vector<std::uint8_t> even = random_screen(3), odd = random_screen(4);
    for (const format_case& format : formats_cases) {
        SCOPED_TRACE(format.name);
        std::vector<std::uint8_t> file = image::encode(format.layout, even, odd);
        const std::optional<image::screens> back = image::decode(format.layout, file);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->even, even);
        EXPECT_EQ(back->odd, odd);

        // Neither a file of another size nor one loading elsewhere is taken.
        EXPECT_FALSE(image::decode(format.layout, std::span(file).first(file.size() - 1)));
        file.push_back(0);
        EXPECT_FALSE(image::decode(format.layout, file));
        file.pop_back();
        ++file[1];
        EXPECT_FALSE(image::decode(format.layout, file));
        EXPECT_FALSE(image::decode(format.layout, {}));
    }
    // The two formats never take each other's files.
    EXPECT_FALSE(image::decode(image::hires_interlace, image::encode(image::hires_lace, even, odd)));
    EXPECT_FALSE(image::decode(image::hires_lace, image::encode(image::hires_interlace, even, odd)));
}

// What the VIC-II shows in hires bitmap mode from a 16 KiB bank: the
// bitmap at +0x2000 when bit 3 of $D018 is set, the video matrix at 1 KiB
// times bits 4-7. The screen is the file loaded into memory, seen that way.
std::vector<std::uint8_t> vic_sees(const std::vector<std::uint8_t>& file, int bank, int d018) {
    std::vector<std::uint8_t> memory(0x10000, 0);
    const std::size_t load = static_cast<std::size_t>(file[0] | file[1] << 8);
    std::copy(file.begin() + 2, file.end(), memory.begin() + static_cast<std::ptrdiff_t>(load));
    const std::size_t base = static_cast<std::size_t>(bank) * 0x4000;
    const std::size_t bitmap = base + ((d018 & 0x08) != 0 ? 0x2000 : 0);
    const std::size_t matrix = base + static_cast<std::size_t>(d018 >> 4) * 0x400;
    std::vector<std::uint8_t> screen(9000);
    for (std::size_t i = 0; i < 8000; ++i) screen[i] = memory[bitmap + i];
    for (std::size_t i = 0; i < 1000; ++i) screen[8000 + i] = memory[matrix + i];
    return screen;
}

TEST(C64TwoScreenFiles, TheVicShowsEachScreenFromItsBank) {
    const std::vector<std::uint8_t> even = random_screen(8), odd = random_screen(9);
    const std::vector<std::uint8_t> lace = image::encode(image::hires_lace, even, odd);
    EXPECT_EQ(vic_sees(lace, 1, 0x80), even);
    EXPECT_EQ(vic_sees(lace, 2, 0x08), odd);
    // Screen B of the interlace file is in place in bank 1; bitmap A lies in
    // bank 0, away from its matrix, and is moved by the viewer.
    EXPECT_EQ(vic_sees(image::encode(image::hires_interlace, even, odd), 1, 0x18), odd);
}

TEST(C64TwoScreenFiles, OnlyScreensOfEightLineCells) {
    const std::vector<std::uint8_t> screen = random_screen(5);
    const std::vector<std::uint8_t> finer(10000);  // 4-line cells: 2000 colour bytes
    for (const format_case& format : formats_cases) {
        SCOPED_TRACE(format.name);
        EXPECT_THROW(image::encode(format.layout, finer, screen), std::invalid_argument);
        EXPECT_THROW(image::encode(format.layout, screen, finer), std::invalid_argument);
        EXPECT_THROW(image::encode(format.layout, screen, {}), std::invalid_argument);
    }
}

TEST(C64TwoScreenFiles, OverlappingLayoutsAreCaught) {
    using layout = image::two_screen_layout;
    EXPECT_TRUE(image::parts_fit(image::hires_lace));
    EXPECT_TRUE(image::parts_fit(image::hires_interlace));
    const layout overlapping{0x2000, 0x8000, 0x2000, 0x3F00, 0x4400, 0x6000};  // matrix A inside bitmap A
    const layout outside{0x2000, 0x8000, 0x2000, 0x4800, 0x4400, 0x7000};      // bitmap B past the end
    const layout below{0x2000, 0x8000, 0x1000, 0x4800, 0x4400, 0x6000};        // bitmap A before the start
    for (const layout& bad : {overlapping, outside, below}) {
        EXPECT_FALSE(image::parts_fit(bad));
        EXPECT_THROW(image::encode(bad, random_screen(6), random_screen(7)), std::invalid_argument);
    }
}

}  // namespace
