// The machine descriptions and a cell's colour byte in either layout.

#include <gtest/gtest.h>

#include "formats/cell_colours.h"
#include "formats/machine.h"
#include "formats/palette.h"

namespace {

using formats::cell_colours;

// Holds the ZX Spectrum and the C-64 to the same calls, with the machine passed as a parameter, so
// that cell heights, screen sizes, colour bytes and palettes each come out in that machine's own
// form. Colour bytes are checked against literals, palettes against the machine's own palette
// function.
TEST(Machine, CellHeightsAndScreenSizes) {
    for (const formats::machine* target : {&formats::zx_spectrum, &formats::c64}) {
        SCOPED_TRACE(target->name);
        for (int cell_height = 0; cell_height <= 9; ++cell_height) {
            const bool taken = cell_height == 1 || cell_height == 2 || cell_height == 4 || cell_height == 8;
            EXPECT_EQ(target->takes(cell_height), taken) << cell_height;
        }
        for (int cell_height : target->cell_heights) {
            EXPECT_EQ(target->cell_height_of_size(target->screen_size(cell_height)), cell_height);
        }
        // A bitmap without its colour bytes is not a screen of any cell height.
        EXPECT_FALSE(target->cell_height_of_size(target->bitmap_size()));
    }
    EXPECT_TRUE(formats::zx_spectrum.has_bright());
    EXPECT_FALSE(formats::c64.has_bright());
}

TEST(CellColours, EachLayoutWritesAndReadsItsByte) {
    const struct {
        const formats::machine& target;
        cell_colours colours;
        std::uint8_t byte;
    } rows[] = {
        {formats::zx_spectrum, {5, 2, formats::bright_bank}, 0x55},  // ink 5, paper 2, bright
        {formats::zx_spectrum, {7, 0, formats::dark_bank}, 0x07},
        {formats::c64, {14, 6, formats::bright_bank}, 0xE6},  // ink high nibble, paper low
        {formats::c64, {0, 15, formats::bright_bank}, 0x0F},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target.name);
        // The ZX byte is ink + 8 * paper + 64 for bright: 5 + 16 + 64 = 0x55. The C-64 byte is 16
        // * ink + paper: 14 * 16 + 6 = 0xE6.
        EXPECT_EQ(formats::colour_byte(row.target, row.colours), row.byte);
        // The C-64 byte has no bright bit, so its rows name bright_bank, the bank that reading
        // gives back.
        EXPECT_EQ(formats::colours_of_byte(row.target, row.byte), row.colours);
    }
}

TEST(CellColours, SwappingInkAndPaperKeepsTheOtherBits) {
    // 0xD5 is 11 010 101 in bits; the two groups of three change places and give 11 101 010, 0xEA.
    EXPECT_EQ(formats::swap_ink_and_paper(formats::zx_spectrum, 0xD5), 0xEA);  // flash and bright stay
    EXPECT_EQ(formats::swap_ink_and_paper(formats::zx_spectrum, 0x07), 0x38);
    EXPECT_EQ(formats::swap_ink_and_paper(formats::c64, 0xE6), 0x6E);
}

TEST(MachinePalette, EachMachinesVariantAsItShowsIt) {
    EXPECT_EQ(formats::machine_palette(formats::c64, 1, 50), formats::c64_palette(1));
    EXPECT_EQ(formats::machine_palette(formats::zx_spectrum, 1, 40), formats::zx_palette(1, 40));
    EXPECT_STREQ(formats::variant_label(formats::zx_spectrum, 0), "RGB saturated");
    EXPECT_STREQ(formats::variant_label(formats::c64, 1), "VIC-II by Olbik");
}

}  // namespace
