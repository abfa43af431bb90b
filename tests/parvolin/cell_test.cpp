// The cell model: mixes, and the attribute bytes in both machines' formats.

#include <gtest/gtest.h>

#include "parvolin/convert/cell.h"
#include "tests/parvolin/parvolin_support.h"

namespace {

using parvolin::rgb;
using parvolin_test::configure;
using parvolin_test::grey;

// The mixes of one set of colours by each rule: the floor of the mean of
// the numbers, and the mean of the light, rounded to the nearest level.
TEST(Mixes, EachEvenColourWithEachOddColourByEitherRule) {
    const struct {
        // Selects the rule handed to mix_colours, and names the row when its mixes differ.
        parvolin::colour_mix rule;
        std::array<rgb, 4> mixes;  // both papers, even paper odd ink, even ink odd paper, both inks
        // Half the light of white lies well above half its number, so the light rule expects 188
        // where the average gives 127.
        rgb black_with_white;
    } rows[] = {
        {parvolin::colour_mix::average,
         {rgb{5, 10, 50}, rgb{100, 0, 1}, rgb{132, 138, 177}, rgb{228, 127, 129}},
         grey(127)},
        {parvolin::colour_mix::light,
         {rgb{5, 12, 71}, rgb{147, 0, 2}, rgb{188, 188, 198}, rgb{230, 188, 188}},
         grey(188)},
    };
    for (const auto& row : rows) {
        parvolin::colour_work work;
        // The order is even paper, even ink, odd paper, odd ink. Under average, even ink with odd
        // paper gives (255+10)/2 = 132 in red, the half dropped.
        work.work_colours = {rgb{0, 0, 0}, rgb{255, 255, 255}, rgb{10, 21, 100}, rgb{201, 0, 3}};
        parvolin::mix_colours(work, row.rule);
        EXPECT_EQ(work.mixes, row.mixes) << formats::name_of(row.rule);
        // Both even colours are black and both odd ones white, so the first mix, paper with paper,
        // is black with white.
        work.work_colours = {grey(0), grey(0), grey(255), grey(255)};
        parvolin::mix_colours(work, row.rule);
        EXPECT_EQ(work.mixes[0], row.black_with_white);
    }
}

TEST(Attributes, ZxBrightBitFollowsTheBankOnlyWithBrightPerCell) {
    const struct {
        std::vector<std::string> switches;
        int bank;
        // Paper 1 and ink 6 make 1*8 + 6 = 14, and the bright bit adds 64 to give 78. With -b66
        // bank 0 sets that bit and bank 8 clears it; without -b the bank makes no difference, and
        // -d leaves the bit clear.
        int attr;
    } rows[] = {
        {{"-b66"}, 0, 78}, {{"-b66"}, 8, 14}, {{}, 0, 78}, {{}, 8, 78}, {{"-d"}, 0, 14}, {{"-d"}, 8, 14},
    };
    for (const auto& row : rows) {
        auto args = row.switches;
        // The file name goes last, since switches are read only up to the first file.
        args.push_back("a.jpg");
        const auto config = configure(args);
        parvolin::colour_work work;
        parvolin::cell target;
        // Both screens get the same paper, ink and bank, so their attribute bytes must match.
        parvolin::store_cell(config, work, target, {1, 6, 1, 6, row.bank, row.bank});
        EXPECT_EQ(target.attr[0], row.attr) << ::testing::PrintToString(row.switches) << " bank " << row.bank;
        EXPECT_EQ(target.attr[1], row.attr);
    }
}

TEST(Attributes, StoreKeepsTheMixesAndEncodesEachScreen) {
    const auto zx = configure({"a.jpg"});
    parvolin::colour_work work;
    parvolin::pick_colours(zx.colours, work, {0, 7, 2, 5, 0, 0});
    // Must run before store_cell, which copies these mixes into the cell.
    parvolin::mix_colours(work, zx.mix);
    parvolin::cell target;
    parvolin::store_cell(zx, work, target, {0, 7, 2, 5, 0, 0});
    EXPECT_EQ(target.mixes, work.mixes);
    EXPECT_EQ(target.attr[0], 7 + 64);
    EXPECT_EQ(target.attr[1], 2 * 8 + 5 + 64);

    const auto c64 = configure({"-v", "a.jpg"});
    // The C-64 byte holds ink in the high nibble and paper in the low one, the reverse of the ZX
    // order: paper 6 with ink 14 gives 0xE6.
    parvolin::store_cell(c64, work, target, {6, 14, 15, 0, 0, 0});
    EXPECT_EQ(target.attr[0], 0xE6);
    EXPECT_EQ(target.attr[1], 0x0F);
}

TEST(Attributes, LoadNamesThePaletteEntries) {
    const auto zx = configure({"a.jpg"});
    const auto c64 = configure({"-v", "a.jpg"});
    const struct {
        const parvolin::conversion_request* config;
        std::uint8_t even, odd;
        // Indexes into the configured colours, as even paper, even ink, odd paper, odd ink. On the
        // ZX a clear bright bit adds 8, so 78 names 1 and 6 while 14 names 9 and 14.
        int entries[4];
    } rows[] = {
        {&zx, 78, 14, {1, 6, 9, 14}},      {&zx, 78 + 128, 0, {1, 6, 8, 8}},  // bit 7 (flash) is ignored
        {&zx, 0, 0, {8, 8, 8, 8}},                                            // a cleared cell is non-bright black
        {&c64, 230, 0x1F, {6, 14, 15, 1}}, {&c64, 0, 0, {0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        parvolin::cell source;
        source.attr = {row.even, row.odd};
        parvolin::colour_work work;
        parvolin::load_cell_colours(*row.config, source, work);
        const auto& used = row.config->colours;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(work.work_colours[i], used[static_cast<std::size_t>(row.entries[i])])
                << int(row.even) << "/" << int(row.odd) << " colour " << i;
        }
    }
}

TEST(Attributes, DarkModeLoadsTheNonBrightEntriesOfTheStoredIndexes) {
    const auto config = configure({"-d", "a.jpg"});
    parvolin::colour_work work;
    parvolin::cell target;
    parvolin::store_cell(config, work, target, {1, 6, 2, 5, 0, 0});
    // Stored without the bright bit, indexes 1, 6, 2 and 5 come back as 9, 14, 10 and 13.
    parvolin::load_cell_colours(config, target, work);
    const auto& colours = config.colours;
    EXPECT_EQ(work.work_colours, (std::array<rgb, 4>{colours[9], colours[14], colours[10], colours[13]}));
}

}  // namespace
