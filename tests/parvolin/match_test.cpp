// Colour matching: the nearest mix, the path through a cell, and the search
// with its passes, abandon rule and ties.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

#include "parvolin/convert/light.h"
#include "parvolin/convert/match.h"
#include "parvolin/convert/match_picture.h"
#include "tests/parvolin/parvolin_support.h"

namespace {

using parvolin::rgb;
using parvolin::score;
using parvolin_test::configure;
using parvolin_test::grey;

// Black, red, blue and white lie far apart, so the expected nearest mix in the tests below is
// never a close call.
const std::array<rgb, 4> primaries = {rgb{0, 0, 0}, rgb{255, 0, 0}, rgb{0, 0, 255}, rgb{255, 255, 255}};

TEST(NearestMix, ClampsThePixelPlusErrorAndPaysPerClampedComponent) {
    const auto space = parvolin::search_space_of(configure({"a.jpg"}));
    parvolin::running_error error;
    // (300, -20, 100) is clamped to (255, 0, 100); red is nearest.
    const score value = parvolin::nearest_mix(space, primaries, {300, -20, 100}, error);
    // Only blue is off, by 100, which gives the squared distance; red and green were clamped and
    // pay 40000 each. The error left behind is the clamped value minus the chosen mix, so the 45
    // cut from red is not carried on.
    EXPECT_EQ(static_cast<long long>(value), 100 * 100 + 2 * 40000);
    EXPECT_EQ(error.red, 0);
    EXPECT_EQ(error.green, 0);
    EXPECT_EQ(error.blue, 100);

    // A pixel inside the range still pays when the carried error takes it out.
    error = {10, -20, 0};
    // The sums are 260, -10 and 10, clamped to (255, 0, 10). Red is nearest and 10 away in blue,
    // and the two clamps are paid although the pixel itself was in range.
    const score pushed = parvolin::nearest_mix(space, primaries, {250, 10, 10}, error);
    EXPECT_EQ(static_cast<long long>(pushed), 10 * 10 + 2 * 40000);
    EXPECT_EQ(error.blue, 10);
}

TEST(NearestMix, EqualDistancesGoToTheHigherMix) {
    const auto space = parvolin::search_space_of(configure({"a.jpg"}));
    // From (5, 5, 0) the first three mixes are all at squared distance 50. The error tells which
    // one won: mix 0 would leave (5, 5), mix 1 (-5, 5) and mix 2 (5, -5).
    const std::array<rgb, 4> mixes = {rgb{0, 0, 0}, rgb{10, 0, 0}, rgb{0, 10, 0}, rgb{200, 200, 200}};
    parvolin::running_error error;
    EXPECT_EQ(static_cast<long long>(parvolin::nearest_mix(space, mixes, {5, 5, 0}, error)), 50);
    EXPECT_EQ(error.red, 5);  // from mix 2
    EXPECT_EQ(error.green, -5);
}

TEST(NearestMix, WithTheLimitsCrossedTheUpperOneWinsAndBothPay) {
    const auto space = parvolin::search_space_of(configure({"-l200", "-h100", "-p7", "a.jpg"}));
    parvolin::running_error error;
    // Each component is below 200 and is raised to it, then lowered to 100, so three components
    // pay twice: 6 * 7 = 42 on top of the distance 30000.
    const score value = parvolin::nearest_mix(space, primaries, {0, 150, 199}, error);
    // (100, 100, 100) is nearest to black.
    EXPECT_EQ(static_cast<long long>(value), 3 * 100 * 100 + 6 * 7);
    EXPECT_EQ(error.red, 100);
}

TEST(NearestMix, LimitsAtTheEndsOfTheIntRangeNeitherOverflowNorLeaveAPixelUnmapped) {
    const auto space = parvolin::search_space_of(configure({"-l2147483647", "-h-2147483648", "-p2147483647", "a.jpg"}));
    parvolin::running_error error;
    const score value = parvolin::nearest_mix(space, primaries, {0, 0, 0}, error);
    // Every component is raised to INT_MAX, then lowered to INT_MIN, which
    // is nearest to black.
    const score expected = 3 * (static_cast<score>(INT_MIN) * INT_MIN) + 6 * static_cast<score>(INT_MAX);
    // The sum is a little over 3 * 2^62, more than a signed 64-bit integer holds, so it is
    // compared as a score and not cast to long long as in the other tests.
    EXPECT_TRUE(value == expected);
    EXPECT_EQ(error.red, INT_MIN);
}

// With the light mixes the search compares quarter levels of light: it
// holds the pixel plus its error from a whole white below the light of
// min_sat (what a bright dot overshoots in a dark area is paid back
// later) up to that of max_sat, and a hold costs 16 times the penalty.
TEST(NearestMix, InLightTheErrorMayRunAWhiteBelowTheLowerLimit) {
    parvolin::conversion_request config = configure({"-l20", "-h230", "-p9", "a.jpg"});
    config.mix = parvolin::colour_mix::light;
    const parvolin::search_space space = parvolin::search_space_of(config);
    EXPECT_TRUE(space.light);
    EXPECT_EQ(space.min_value, parvolin::search_light(parvolin::light_of_level(20)) - 1020);
    EXPECT_EQ(space.max_value, parvolin::search_light(parvolin::light_of_level(230)));
    // Quarter levels make every difference four times as large and its square 16 times, so the
    // penalty grows by the same factor to keep its weight against the distances.
    EXPECT_TRUE(space.penalty == 9 * 16);
    // 1044480 is 1020 * 1024, and 512 is the smallest light that rounds up to 1. Pixels arrive as
    // light, while mixes arrive as levels and go through light_of_level first.
    EXPECT_EQ(space.pixel({1044480, 512, 511}), (rgb{1020, 1, 0}));
    EXPECT_EQ(space.mix({255, 188, 0}), (rgb{1020, parvolin::search_light(parvolin::light_of_level(188)), 0}));
    const std::array<rgb, 4> mixes = {rgb{0, 0, 0}, rgb{500, 0, 0}, rgb{0, 0, 500}, rgb{1000, 1000, 1000}};
    // An error of -900 below a dark pixel is carried, not held.
    parvolin::running_error error{-900, -900, -900};
    // 20 - 900 is -880 in each component, still above min_value, which lies no lower than -1020.
    // Black is nearest, nothing is paid, and the whole -880 is passed on.
    EXPECT_EQ(static_cast<long long>(parvolin::nearest_mix(space, mixes, {20, 20, 20}, error)), 3 * 880 * 880);
    EXPECT_EQ(error.red, -880);
    // Past the white below the limit it is held there, and pays.
    error = {-2000, 0, 0};
    // Red comes to -1980 and is held at min_value, one hold at 9 * 16. Green and blue stay at 20,
    // so black costs min_value squared plus 2 * 20 * 20.
    EXPECT_EQ(static_cast<long long>(parvolin::nearest_mix(space, mixes, {20, 20, 20}, error)),
              std::int64_t{space.min_value} * space.min_value + 2 * 20 * 20 + 9 * 16);
    EXPECT_EQ(error.red, space.min_value);
}

TEST(CellPath, SerpentineLinesThenSerpentineColumns) {
    using parvolin::pixel_position;
    // Each pixel is visited twice, once along the lines and once along the columns. Every step
    // goes to an adjacent pixel, except at the join, where (0, 1) is visited twice running; the
    // error carried from visit to visit therefore never jumps across the cell.
    const std::vector<pixel_position> expected = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0},
                                                  {7, 1}, {6, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1},
                                                  {0, 1}, {0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 0}, {3, 0}, {3, 1},
                                                  {4, 1}, {4, 0}, {5, 0}, {5, 1}, {6, 1}, {6, 0}, {7, 0}, {7, 1}};
    EXPECT_EQ(parvolin::cell_path(0, 0, 2), expected);

    // cell_height 1: the line's direction alternates from cell row to cell
    // row; the column walk goes left to right.
    const auto odd_line = parvolin::cell_path(3, 2, 1);
    ASSERT_EQ(odd_line.size(), 16u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(odd_line[static_cast<std::size_t>(i)], (pixel_position{23 - i, 3}));
        EXPECT_EQ(odd_line[static_cast<std::size_t>(8 + i)], (pixel_position{16 + i, 3}));
    }
    EXPECT_EQ(parvolin::cell_path(0, 0, 8).size(), 128u);
}

// Holds the configuration and tables that one search needs. A test paints a cell into the raster
// and then matches it; the tables and the colour work persist between matches on the same object.
struct matched {
    parvolin::conversion_request config;
    parvolin_test::tables state;

    explicit matched(std::vector<std::string> switches) : config(configure(with_file(std::move(switches)))) {}

    // Static, because it runs in the initialiser of config, before the object is complete.
    static std::vector<std::string> with_file(std::vector<std::string> switches) {
        switches.push_back("a.jpg");
        return switches;
    }

    void fill_cell(int row, int col, const rgb& colour) {
        for (int y = 0; y < config.cell_height; ++y) {
            for (int x = 0; x < 8; ++x) state.raster->at(8 * col + x, row * config.cell_height + y) = colour;
        }
    }

    // The reference points into the cell table, so matching the same cell again changes what an
    // earlier result shows. Copy the cell to compare two runs.
    const parvolin::cell& match(int row, int col) {
        parvolin::match_cell(config, *state.raster, *state.cells, state.work, row, col);
        return state.cells->at(row, col);
    }
};

TEST(MatchCell, ExactCellsKeepTheFirstCandidate) {
    for (const rgb& colour : {grey(0), grey(255), grey(127)}) {
        matched m({});
        m.fill_cell(5, 7, colour);
        const parvolin::cell& result = m.match(5, 7);
        // Paper 0 with ink 7 on both screens mixes to 0, 127, 127 and 255, so each of the three
        // greys is met exactly with a sum of 0. No later candidate can be smaller, and an equal
        // one does not replace the first. 71 is 64 for bright plus ink 7.
        EXPECT_EQ(result.attr[0], 71) << colour.red;  // paper 0, ink 7, bright
        EXPECT_EQ(result.attr[1], 71) << colour.red;
        EXPECT_EQ(result.mixes, (std::array<rgb, 4>{grey(0), grey(127), grey(127), grey(255)}));
    }
}

TEST(MatchCell, NonBrightColourNeedsTheThirdPass) {
    // Here brightness is chosen per cell. The red of 168 belongs to the colours that are not
    // bright, so only the pass in which both screens use them meets it exactly; the two earlier
    // passes have at least one bright screen.
    matched computed({"-b66"});
    computed.fill_cell(0, 0, {168, 0, 0});
    const parvolin::cell& dark = computed.match(0, 0);
    EXPECT_EQ(dark.attr[0], 2);  // paper 0, ink 2, both bright bits clear
    EXPECT_EQ(dark.attr[1], 2);
    EXPECT_EQ(dark.mixes[3], (rgb{168, 0, 0}));

    matched fixed_bright({});
    fixed_bright.fill_cell(0, 0, {168, 0, 0});
    const parvolin::cell& bright = fixed_bright.match(0, 0);
    EXPECT_EQ(bright.attr[0], 66);
    EXPECT_EQ(bright.attr[1], 66);
}

TEST(MatchCell, FixedColoursIgnoreThePicture) {
    matched m({"-b50", "-c1,2,3,4,1,0"});
    std::mt19937 random(5);
    for (auto& row : m.state.raster->elements) {
        for (auto& element : row) element = {int(random() % 256), int(random() % 256), int(random() % 256)};
    }
    const auto& colours = m.config.colours;
    parvolin::colour_work expected;
    // The second screen's colours 3 and 4 are not bright, and those stand 8 further on in the
    // palette, hence 11 and 12. The first screen is bright, which adds 64 to its attribute below.
    expected.work_colours = {colours[1], colours[2], colours[11], colours[12]};
    parvolin::mix_colours(expected, m.config.mix);
    for (const auto& [row, col] : {std::pair{0, 0}, std::pair{23, 31}, std::pair{10, 3}}) {
        const parvolin::cell& result = m.match(row, col);
        EXPECT_EQ(result.attr[0], 1 * 8 + 2 + 64);
        EXPECT_EQ(result.attr[1], 3 * 8 + 4);
        EXPECT_EQ(result.mixes, expected.mixes);
    }
}

// The whole search without abandoning: the first candidate, in search
// order, whose full sum is the smallest.
struct choice {
    std::uint8_t even_attr = 0;
    std::uint8_t odd_attr = 0;
};

// Built from the same path, mixing and nearest_mix as match_cell, so a comparison of the two
// checks the passes, the order of candidates and the abandoning. A mistake inside nearest_mix
// would show on both sides and go unnoticed here.
choice full_search(const parvolin::conversion_request& config, const parvolin::work_raster& raster, int row, int col) {
    std::vector<std::pair<int, int>> passes = {{0, 0}};
    if (config.bright_per_cell()) passes = {{0, 0}, {0, 8}, {8, 8}};
    const int top = config.palette_max();
    const auto path = parvolin::cell_path(row, col, config.cell_height);
    const parvolin::search_space space = parvolin::search_space_of(config);
    score best = 0;
    bool found = false;
    choice best_choice;
    parvolin::colour_work work;
    for (const auto& [even_bank, odd_bank] : passes) {
        // Papers a and b rise from 0 while inks c and d fall from the top, and an ink is always
        // above its paper. Swapping the two would only invert the bits, so each pair is tried
        // once: with a top of 7 that is 28 pairs a screen and 784 candidates a pass.
        for (int a = 0; a < top; ++a) {
            for (int b = 0; b < top; ++b) {
                for (int c = top; c > a; --c) {
                    for (int d = top; d > b; --d) {
                        parvolin::pick_colours(config.colours, work, {a, c, b, d, even_bank, odd_bank});
                        parvolin::mix_colours(work, config.mix);
                        score sum = 0;
                        parvolin::running_error error;
                        for (const auto& visit : path) {
                            sum += parvolin::nearest_mix(space, space.mixes(work.mixes),
                                                         space.pixel(raster.at(visit.x, visit.y)), error);
                        }
                        // The strict comparison keeps the earliest of equal sums, which the
                        // expected attributes depend on. The flag lets the first candidate in
                        // however large its sum is, where a starting limit could shut out all of
                        // them.
                        if (!found || sum < best) {
                            found = true;
                            best = sum;
                            parvolin::cell stored;
                            parvolin::store_cell(config, work, stored, {a, c, b, d, even_bank, odd_bank});
                            best_choice = {stored.attr[0], stored.attr[1]};
                        }
                    }
                }
            }
        }
    }
    return best_choice;
}

TEST(MatchCell, AbandoningCandidatesNeverChangesTheChoice) {
    const struct {
        std::vector<std::string> switches;
        int cells;
    } rows[] = {{{"-a2"}, 4}, {{"-a1", "-b66"}, 4}, {{"-a1", "-m1", "-g", "-b40"}, 2}, {{"-v", "-a1"}, 2}};
    std::mt19937 random(11);
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.switches));
        matched m(row.switches);
        for (int i = 0; i < row.cells; ++i) {
            const int cell_row = static_cast<int>(random() % 20);
            const int col = static_cast<int>(random() % 30);
            for (int y = 0; y < m.config.cell_height; ++y) {
                for (int x = 0; x < 8; ++x) {
                    m.state.raster->at(8 * col + x, cell_row * m.config.cell_height + y) = {
                        int(random() % 256), int(random() % 256), int(random() % 256)};
                }
            }
            const choice expected = full_search(m.config, *m.state.raster, cell_row, col);
            const parvolin::cell& result = m.match(cell_row, col);
            EXPECT_EQ(result.attr[0], expected.even_attr);
            EXPECT_EQ(result.attr[1], expected.odd_attr);
        }
    }
}

TEST(MatchCell, ExtremeLimitsAndPenaltiesStillStoreTheBestCandidate) {
    // With every component clamped twice on each of the 128 visits, no sum
    // stays below 2^28; the cell gets its best candidate all the same.
    matched crossed({"-l300", "-p1000000"});
    // The penalties alone come to 6 * 1000000 * 128 = 768000000, against 2^28 = 268435456. An ink
    // is at least 1, so a stored attribute cannot be 0, and a value other than 0 shows that a
    // candidate was kept.
    EXPECT_NE(crossed.match(0, 0).attr[0], 0);
    matched far({"-l-2147483648", "-h2147483647", "-p2147483647", "-b50"});
    far.fill_cell(2, 2, {255, 0, 17});
    // A copy, not a reference: the second match writes to the same cell, and a reference would
    // then be compared with itself. Equal results also show that what the first run left in the
    // tables does not sway the second.
    const auto first = far.match(2, 2);
    EXPECT_NE(first.attr[0] | first.attr[1], 0);
    EXPECT_EQ(far.match(2, 2).attr, first.attr);
}

TEST(MatchPicture, BottomRowFirstWithStripesDrawnRowByRow) {
    matched m({});
    parvolin::rgb_picture view(256, 192);
    for (int y = 0; y < 192; ++y) {
        // No stripe has this colour, so lines that are not drawn yet can be told from finished
        // ones.
        for (int x = 0; x < 256; ++x) view.at(x, y) = {1, 2, 3};
    }
    // A matched cell is shown as its four mixes, two pixels wide each. The unpainted raster gives
    // paper 0 and ink 7 everywhere, hence 0, 127, 127 and 255.
    const int stripes[8] = {0, 0, 127, 127, 127, 127, 255, 255};
    std::vector<int> rows_drawn;
    // Called after each row of cells: lines from 8 * row down must be drawn, and those above still
    // untouched. Steps of 3 lines are enough to hit each 8-line row at least twice.
    const auto check_view = [&](int row) {
        rows_drawn.push_back(row);
        for (int y = 0; y < 192; y += 3) {
            for (int x = 0; x < 256; ++x) {
                const rgb expected = y >= 8 * row ? parvolin_test::grey(stripes[x % 8]) : rgb{1, 2, 3};
                ASSERT_EQ(view.at(x, y), expected) << "row " << row << " at " << x << ", " << y;
            }
        }
    };
    parvolin::match_picture(m.config, *m.state.raster, *m.state.cells, m.state.work, view, check_view);
    std::vector<int> expected_rows;
    for (int row = 23; row >= 0; --row) expected_rows.push_back(row);
    EXPECT_EQ(rows_drawn, expected_rows);
    EXPECT_EQ(m.state.cells->at(23, 31).attr[0], 71);
    EXPECT_EQ(m.state.cells->at(24, 0).attr[0], 0);  // beyond the ZX picture
}

}  // namespace
