// Serpentine error diffusion over the cells' stored mixes.

#include <gtest/gtest.h>

#include "parvolin/convert/dither.h"
#include "tests/parvolin/parvolin_support.h"

namespace {

using parvolin::rgb;
using parvolin_test::configure;
using parvolin_test::grey;

// Each test fills the mixes and the raster, calls run(), then reads the outcome from three places:
// the bitmaps through bit(), the chosen colours through view_word(), and the raster itself. The
// raster is dithered in place, so at() gives a source pixel before run() and the clamped value
// with its received error afterwards.
struct dithered {
    parvolin::conversion_request config;
    parvolin_test::tables state;
    parvolin::rgb_picture view;

    // Members are initialised in declaration order, so config must stay declared ahead of view,
    // which takes its size from it.
    explicit dithered(std::vector<std::string> switches)
        : config(configure(with_file(std::move(switches)))), view(config.width(), config.height()) {}

    // Static because it runs while config is still being built, before the object's members can be
    // used.
    static std::vector<std::string> with_file(std::vector<std::string> switches) {
        switches.push_back("a.jpg");
        return switches;
    }

    void set_all_mixes(const std::array<rgb, 4>& mixes) {
        for (int row = 0; row < parvolin::used_cell_rows(config); ++row) {
            for (int col = 0; col < parvolin::used_cell_columns(config); ++col) state.cells->at(row, col).mixes = mixes;
        }
    }

    void run() { parvolin::dither_picture(config, *state.raster, *state.cells, state.work, view); }

    // Also reaches the guard elements just outside the picture, such as x = -1, x = 256 or y =
    // 192.
    rgb& at(int x, int y) { return state.raster->at(x, y); }

    int even_bit(int x, int y) { return bit(0, x, y); }
    int odd_bit(int x, int y) { return bit(1, x, y); }
    int bit(int screen, int x, int y) {
        const auto& target = state.cells->at(y / config.cell_height, x / 8);
        return (target.bitmap[static_cast<std::size_t>(screen)][static_cast<std::size_t>(y % config.cell_height)] >>
                (7 - x % 8)) &
               1;
    }
    // Packs the colour as 0xRRGGBB, which needs components in 0..255, since a larger one would
    // carry into its neighbour.
    std::uint32_t view_word(int x, int y) {
        const rgb& colour = view.at(x, y);
        return static_cast<std::uint32_t>((colour.red << 16) + (colour.green << 8) + colour.blue);
    }
};

const std::array<rgb, 4> all_black = {rgb{}, rgb{}, rgb{}, rgb{}};

TEST(Dithering, EqualMixesSetEveryBitOnBothScreens) {
    for (const char* height : {"-a1", "-a8"}) {
        dithered d({height});
        d.set_all_mixes({grey(90), grey(90), grey(90), grey(90)});
        for (int y = 0; y < 192; ++y) {
            // Varied pixels leave varied errors, yet the four distances still tie at each pixel,
            // so mix 3 (binary 11) must win everywhere.
            for (int x = 0; x < 256; ++x) d.at(x, y) = {int((x * 7) % 256), int(y), 128};
        }
        d.run();
        for (int row = 0; row < parvolin::used_cell_rows(d.config); ++row) {
            for (int col = 0; col < 32; ++col) {
                for (int line = 0; line < d.config.cell_height; ++line) {
                    ASSERT_EQ(d.state.cells->at(row, col).bitmap[0][static_cast<std::size_t>(line)], 0xFF);
                    ASSERT_EQ(d.state.cells->at(row, col).bitmap[1][static_cast<std::size_t>(line)], 0xFF);
                }
            }
        }
        EXPECT_EQ(d.view_word(77, 101), 0x5A5A5Au);
    }
}

TEST(Dithering, EqualDistancesGoToTheHigherMix) {
    dithered d({});
    d.set_all_mixes({grey(200), rgb{10, 0, 0}, rgb{0, 10, 0}, grey(200)});
    // The pixel is 5 away in red and in green from both mix 1 and mix 2. Mix 2 is binary 10, hence
    // a set even bit and a clear odd bit.
    d.at(0, 0) = {5, 5, 0};
    d.run();
    EXPECT_EQ(d.even_bit(0, 0), 1);  // mix 2
    EXPECT_EQ(d.odd_bit(0, 0), 0);
    EXPECT_EQ(d.view_word(0, 0), 0x000A00u);
}

// All mixes black: every pixel's error is its own clamped value.
TEST(Dithering, SharesOfSevenThreeFiveAndOneSixteenthTruncatedTowardZero) {
    // The lowered limit lets negative values through; the default would clamp them to 0 and leave
    // no negative error to share.
    dithered d({"-l-1000"});
    d.set_all_mixes(all_black);
    // The -1 tells truncation from flooring: -7 / 16 must give 0, where an arithmetic shift would
    // give -1.
    d.at(100, 0) = {16, -16, -1};
    d.run();
    EXPECT_EQ(d.at(101, 0), (rgb{7, -7, 0}));
    EXPECT_EQ(d.at(102, 0), (rgb{3, -3, 0}));  // 7 x 7 / 16
    EXPECT_EQ(d.at(103, 0), (rgb{1, -1, 0}));  // 7 x 3 / 16
    EXPECT_EQ(d.at(104, 0), (rgb{0, 0, 0}));
    EXPECT_EQ(d.at(99, 0), (rgb{0, 0, 0}));  // behind the scan
}

TEST(Dithering, OddRowsRunRightToLeft) {
    dithered d({"-l-1000"});
    d.set_all_mixes(all_black);
    d.at(100, 1) = {16, 0, 0};
    d.run();
    EXPECT_EQ(d.at(99, 1).red, 7);
    EXPECT_EQ(d.at(98, 1).red, 3);
    EXPECT_EQ(d.at(101, 1).red, 0);
}

TEST(Dithering, ErrorFallingOffThePictureGoesIntoTheGuards) {
    dithered d({"-l-1000"});
    d.set_all_mixes(all_black);
    d.at(255, 0) = {16, 0, 0};    // rightmost pixel of a left-to-right row
    d.at(0, 3) = {16, 0, 0};      // leftmost, and last, pixel of a right-to-left row
    // The share of 7 moves to (99, 191), which then passes 3 x 7 / 16 = 1 back to the element
    // below this pixel.
    d.at(100, 191) = {16, 0, 0};  // last row, right to left
    d.run();
    EXPECT_EQ(d.at(256, 0).red, 7);
    EXPECT_EQ(d.at(256, 1).red, 1);
    EXPECT_EQ(d.at(-1, 3).red, 7);
    EXPECT_EQ(d.at(-1, 4).red, 1);
    EXPECT_EQ(d.at(101, 192).red, 3);
    EXPECT_EQ(d.at(100, 192).red, 5 + 1);  // and 3 x 7 / 16 from its left neighbour
}

TEST(Dithering, ClampedAmountsAreNotDiffused) {
    dithered raised({});
    raised.set_all_mixes(all_black);
    // The error is taken after clamping: red becomes 0 and passes nothing on, and green passes on
    // shares of 255, not of 300.
    raised.at(100, 0) = {-50, 300, 20};
    raised.run();
    EXPECT_EQ(raised.at(100, 0), (rgb{0, 255, 20}));
    EXPECT_EQ(raised.at(101, 0), (rgb{0, 111, 8}));  // 7 x 255 / 16, 7 x 20 / 16

    // With the limits crossed the upper one has the last word: x = 3 is raised to 200, then cut to
    // 100.
    dithered crossed({"-l200", "-h100"});
    crossed.set_all_mixes({grey(0), grey(40), grey(80), grey(255)});
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 256; ++x) crossed.at(x, y) = {x, y, 250};
    }
    crossed.run();
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 256; ++x) ASSERT_EQ(crossed.at(x, y), grey(100)) << x << ", " << y;
    }
}

// Every pixel equal to one of its cell's mixes, which differ from cell to
// cell: no error, so the bits show where each pixel's own cell was used.
TEST(Dithering, EveryPixelUsesItsOwnCellsMixesAndBitsLandInTheirLines) {
    for (const char* height : {"-a1", "-a2", "-a8"}) {
        SCOPED_TRACE(height);
        dithered d({height});
        const std::array<rgb, 4> levels = {grey(0), grey(85), grey(170), grey(255)};
        // Must use the same shift as the filling loop below. With a cell height of 8, pixel (10,
        // 9) has level 3 and shift 2, so mix 1 is expected: even bit 0, odd bit 1.
        const auto mix_number = [&](int x, int y, int k) {  // where level k sits in this cell
            const int shift = (y / d.config.cell_height + x / 8) % 4;
            return (k + shift) % 4;
        };
        for (int row = 0; row < parvolin::used_cell_rows(d.config); ++row) {
            for (int col = 0; col < 32; ++col) {
                auto& mixes = d.state.cells->at(row, col).mixes;
                const int shift = (row + col) % 4;
                for (int k = 0; k < 4; ++k)
                    mixes[static_cast<std::size_t>((k + shift) % 4)] = levels[static_cast<std::size_t>(k)];
            }
        }
        const auto level = [](int x, int y) { return (x * 5 + y * 3 + x * y) % 4; };
        for (int y = 0; y < 192; ++y) {
            for (int x = 0; x < 256; ++x) d.at(x, y) = levels[static_cast<std::size_t>(level(x, y))];
        }
        d.run();
        for (int y = 0; y < 192; ++y) {
            for (int x = 0; x < 256; ++x) {
                const int chosen = mix_number(x, y, level(x, y));
                ASSERT_EQ(d.even_bit(x, y), chosen >> 1) << x << ", " << y;
                ASSERT_EQ(d.odd_bit(x, y), chosen & 1) << x << ", " << y;
                // The multiplication repeats the grey value in all three bytes: level 2 gives 170,
                // so 0xAAAAAA.
                ASSERT_EQ(d.view_word(x, y), static_cast<std::uint32_t>(85 * level(x, y)) * 0x010101u);
            }
        }
    }
}

TEST(Dithering, LimitsAtTheEndsOfTheIntRangeStayDeterministic) {
    dithered d({"-l2147483647", "-h-2147483648"});
    d.set_all_mixes({grey(0), grey(85), grey(170), grey(255)});
    d.run();
    // Crossed limits again, so the upper one, the lowest int, is what remains. It is written as a
    // subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(d.at(0, 0), grey(-2147483647 - 1));
    EXPECT_EQ(d.at(255, 191), grey(-2147483647 - 1));
    EXPECT_EQ(d.even_bit(3, 3), 0);  // nearest to black, mix 0
    EXPECT_EQ(d.odd_bit(3, 3), 0);
}

}  // namespace
