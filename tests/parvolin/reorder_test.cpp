// VRAM reordering: the normal form of each cell, and that it shows the
// same picture.

#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "parvolin/convert/reorder.h"
#include "tests/parvolin/parvolin_support.h"

namespace {

using parvolin::rgb;
using parvolin_test::configure;

// A configuration with its own set of tables. Tests fill cells directly, call run() and look at
// the same cells again, since the reordering works in place.
struct reordered {
    parvolin::conversion_request config;
    parvolin_test::tables state;

    explicit reordered(std::vector<std::string> switches) : config(configure(with_file(std::move(switches)))) {}

    // Static, because the constructor calls it while config is still being initialised. The file
    // name goes last, after the switches.
    static std::vector<std::string> with_file(std::vector<std::string> switches) {
        switches.push_back("a.jpg");
        return switches;
    }

    parvolin::cell& cell(int row, int col) { return state.cells->at(row, col); }
    void run() { parvolin::reorder_vram(config, *state.cells, state.work); }

    // The colour the eye sees at pixel `bit` of `line`: the average of the
    // two screens' colours there.
    rgb blend(const parvolin::cell& source, int line, int bit) {
        parvolin::colour_work work;
        parvolin::load_cell_colours(config, source, work);
        parvolin::mix_colours(work, config.mix);
        const auto l = static_cast<std::size_t>(line);
        // Here `bit` counts from the right, so bit 7 is the leftmost pixel.
        const int even = (source.bitmap[0][l] >> bit) & 1;
        const int odd = (source.bitmap[1][l] >> bit) & 1;
        return work.mixes[static_cast<std::size_t>(2 * even + odd)];
    }

    // The total redness of one screen of a cell, over the used lines only. The normal form
    // requires that the even screen's sum is not above the odd screen's.
    std::int64_t red_sum(const parvolin::cell& source, std::size_t screen) {
        parvolin::colour_work work;
        parvolin::load_cell_colours(config, source, work);
        std::int64_t sum = 0;
        for (int line = 0; line < config.cell_height; ++line) {
            for (int bit = 0; bit < 8; ++bit) {
                const int ink = (source.bitmap[screen][static_cast<std::size_t>(line)] >> bit) & 1;
                // Work colours are ordered even paper, even ink, odd paper, odd ink, so ink on
                // screen 1 is entry 3.
                sum += parvolin::red_difference(work.work_colours[2 * screen + static_cast<std::size_t>(ink)]);
            }
        }
        return sum;
    }
};

// Tests below rely on greys weighing nothing: a cell with only greys sums to zero on both screens,
// so its screens are not exchanged.
TEST(RedDifference, IsZeroForEveryGrey) {
    EXPECT_EQ(parvolin::red_difference({255, 0, 0}), 45875 * 255);
    EXPECT_EQ(parvolin::red_difference({0, 0, 255}), -7209 * 255);
    for (int value : {0, 1, 127, 168, 255}) EXPECT_EQ(parvolin::red_difference(parvolin_test::grey(value)), 0);
}

TEST(Reordering, NormalFormShowsTheSamePicture) {
    const std::vector<std::string> modes[] = {{"-a8"},       {"-a4", "-b50"}, {"-a2", "-m1"},
                                              {"-a1", "-d"}, {"-v"},          {"-v", "-a1", "-m1"}};
    // A fixed seed gives the same cells on every run, so a failure can be repeated.
    std::mt19937 random(17);
    for (const auto& switches : modes) {
        SCOPED_TRACE(::testing::PrintToString(switches));
        reordered r(switches);
        const int rows = parvolin::used_cell_rows(r.config);
        const int cols = parvolin::used_cell_columns(r.config);
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                auto& target = r.cell(row, col);
                for (auto& screen : target.bitmap) {
                    for (auto& byte : screen) byte = static_cast<std::uint8_t>(random());
                }
                // On the ZX the top attribute bit is flash, which is no part of the colours, so it
                // stays clear. On the C64 all eight bits are colour.
                for (auto& attr : target.attr)
                    attr = static_cast<std::uint8_t>(random() & ((r.config.target == formats::c64) ? 0xFF : 0x7F));
            }
        }
        // A full copy, because run() overwrites the cells that the checks compare against.
        const auto before = *r.state.cells;
        r.run();
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                const auto& old_cell = before.at(row, col);
                const auto& cell = r.cell(row, col);
                for (std::size_t screen = 0; screen < 2; ++screen) {
                    int ones = 0;
                    for (int line = 0; line < r.config.cell_height; ++line) {
                        ones += std::popcount(cell.bitmap[screen][static_cast<std::size_t>(line)]);
                    }
                    // Half of the cell's pixels at most may be ink: 32 in a cell 8 lines high, 4
                    // in a cell of one line.
                    ASSERT_LE(ones, 4 * r.config.cell_height) << "cell " << row << ", " << col;
                    // Lines past the cell height were filled with random bytes too, so a
                    // reordering that inverts all eight bytes would show up here.
                    for (int line = r.config.cell_height; line < 8; ++line) {
                        const auto l = static_cast<std::size_t>(line);
                        ASSERT_EQ(cell.bitmap[screen][l], old_cell.bitmap[screen][l]) << "unused line changed";
                    }
                }
                ASSERT_LE(r.red_sum(cell, 0), r.red_sum(cell, 1)) << "cell " << row << ", " << col;
                for (int line = 0; line < r.config.cell_height; ++line) {
                    for (int bit = 0; bit < 8; ++bit) {
                        // Inverting a screen along with its colours, or exchanging the two
                        // screens, must leave the average at each pixel unchanged.
                        ASSERT_EQ(r.blend(cell, line, bit), r.blend(old_cell, line, bit))
                            << "cell " << row << ", " << col << " line " << line << " bit " << bit;
                    }
                }
                // The stored mixes are not updated to the new order of colours; the reordering
                // must leave them alone.
                ASSERT_EQ(cell.mixes, old_cell.mixes);
            }
        }
    }
}

TEST(Reordering, MoreInkThanPaperIsInvertedAndTheColoursSwapped) {
    reordered r({});
    // The last cell of the 24 by 32 grid, so a loop that stops short would fail here.
    auto& full = r.cell(23, 31);
    full.bitmap = {};
    for (auto& screen : full.bitmap) screen.fill(0xFF);
    // A ZX attribute is paper * 8 + ink, plus 64 for bright: here black paper under bright white
    // ink.
    full.attr = {0 * 8 + 7 + 64, 0 * 8 + 7 + 64};
    auto& half = r.cell(0, 0);  // 32 of 64 bits: left alone
    half.bitmap[0] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    half.bitmap[1] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
    half.attr = {1 * 8 + 6 + 64, 1 * 8 + 6};
    auto& over = r.cell(0, 1);  // 33 bits: inverted, the bright bit kept
    // Four full bytes and one more bit make 33, the smallest count above half of 64.
    over.bitmap[1] = {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0};
    over.attr = {0 * 8 + 7, 7 * 8 + 0 + 64};  // greys only, so the screens keep their order
    r.run();
    EXPECT_EQ(full.bitmap[0], (std::array<std::uint8_t, 8>{}));
    EXPECT_EQ(full.bitmap[1], (std::array<std::uint8_t, 8>{}));
    EXPECT_EQ(full.attr[0], 7 * 8 + 0 + 64);
    EXPECT_EQ(full.attr[1], 7 * 8 + 0 + 64);
    EXPECT_EQ(half.attr[0], 1 * 8 + 6 + 64);
    EXPECT_EQ(half.bitmap[1][0], 0xF0);
    EXPECT_EQ(over.attr[1], 0 * 8 + 7 + 64);
    // Inversion covers all eight lines: 0x01 turns into 0xFE and the empty lines become full,
    // leaving 31 ones.
    EXPECT_EQ(over.bitmap[1], (std::array<std::uint8_t, 8>{0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
}

// With one-line cells the threshold is 4 of 8 pixels, and 0xFE has 7 ones. Paper and ink are the
// two halves of the attribute, so the swap turns 0xB1 into 0x1B, with no bright bit to keep.
TEST(Reordering, C64SwapsTheNibbles) {
    reordered r({"-v", "-a1"});
    auto& target = r.cell(199, 39);
    target.bitmap[0][0] = 0xFE;
    target.attr = {0xB1, 0x00};  // greys only, so the screens keep their order
    r.run();
    EXPECT_EQ(target.bitmap[0][0], 0x01);
    EXPECT_EQ(target.attr[0], 0x1B);
}

TEST(Reordering, TheRedderScreenBecomesTheOddOne) {
    reordered r({});
    auto& target = r.cell(5, 5);
    // Both bitmaps have far fewer than 32 ones, so neither is inverted and only the order of the
    // screens can change.
    target.bitmap[0] = {0x01, 0, 0, 0, 0, 0, 0, 0};
    target.bitmap[1] = {0x03, 0, 0, 0, 0, 0, 0, 0};
    target.attr = {2 * 8 + 0 + 64, 1 * 8 + 0 + 64};  // even paper red, odd paper blue
    r.run();
    EXPECT_EQ(target.attr[0], 1 * 8 + 0 + 64);
    EXPECT_EQ(target.attr[1], 2 * 8 + 0 + 64);
    // Bitmaps have to move together with their attributes, or each screen would show the other's
    // pattern in its own colours.
    EXPECT_EQ(target.bitmap[0][0], 0x03);
    EXPECT_EQ(target.bitmap[1][0], 0x01);

    auto& greys = r.cell(6, 6);  // black and white only: nothing to order
    greys.bitmap[0][0] = 0x0F;
    greys.bitmap[1][0] = 0x01;
    greys.attr = {7 * 8 + 0 + 64, 0 * 8 + 7};
    // This second run covers the whole table again, including the cell that is already in normal
    // form.
    r.run();
    EXPECT_EQ(greys.attr[0], 7 * 8 + 0 + 64);
    // Both sums are zero, and equal sums must not cause an exchange.
    EXPECT_EQ(greys.bitmap[0][0], 0x0F);
}

}  // namespace
