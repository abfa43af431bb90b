// Area scaling of the selected region into the work raster.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "parvolin/convert/scale.h"
#include "tests/parvolin/parvolin_support.h"
#include "tests/parvolin/reference_conversion.h"

namespace {

using parvolin::rgb;
using parvolin_test::configure;

// The word is laid out as 0xRRGGBB, and every pixel gets the same one.
parvolin::source_picture uniform_picture(std::uint32_t width, std::uint32_t height, std::uint32_t word) {
    parvolin::source_picture picture(width, height);
    std::fill(picture.pixels.begin(), picture.pixels.end(), word);
    return picture;
}

// Scales once in the constructor and keeps everything the scaling produced, so a test only has to
// compare. The order of the members matters: view takes its size from config, which must be
// initialised before it.
struct scaled {
    parvolin::conversion_request config;
    parvolin_test::tables state;
    parvolin::rgb_picture view;
    std::string printed;

    scaled(const std::vector<std::string>& switches, const parvolin::source_picture& picture,
           parvolin::selection region)
        : config(configure(with_file(switches))), view(config.width(), config.height()) {
        parvolin::scale_selection(config, picture, region, *state.raster, *state.cells, view);
        // The report is made from the configuration and the region alone; the picture plays no
        // part in it.
        printed = parvolin::selection_report(config, region);
    }

    static std::vector<std::string> with_file(std::vector<std::string> switches) {
        switches.push_back("a.jpg");
        return switches;
    }

    const rgb& at(int x, int y) const { return state.raster->at(x, y); }

    // The lowest and highest red over the visible picture; guard columns and the guard row are
    // left out.
    std::pair<int, int> red_range() const {
        int low = 255, high = 0;
        for (int y = 0; y < config.height(); ++y) {
            for (int x = 0; x < config.width(); ++x) {
                low = std::min(low, at(x, y).red);
                high = std::max(high, at(x, y).red);
            }
        }
        return {low, high};
    }
};

// At 384, target pixel 0 gets shares of 255, 127, 127 and 63, each truncated, for a sum of 572.
// Then 65536 * 572 / 384 / 384 gives 254 instead of 255. At 256 and 512 each share is a whole
// source pixel, so nothing is lost.
TEST(Scaling, UniformWhiteLosesOnlyTruncations) {
    const struct {
        int sel_w;
        int low, high;
    } rows[] = {{256, 255, 255}, {512, 255, 255}, {384, 254, 254}, {640, 254, 254}, {1000, 254, 254},
                {257, 253, 253}, {320, 253, 253}, {300, 250, 254}, {321, 250, 254}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sel_w);
        const auto width = static_cast<std::uint32_t>(row.sel_w);
        // The extra row covers the fraction that width * 3 / 4 drops: 257 needs 192.75 source rows
        // and gets 193.
        const scaled result({}, uniform_picture(width, width * 3 / 4 + 1, 0xFFFFFF), {0, 0, row.sel_w});
        EXPECT_EQ(result.red_range(), std::make_pair(row.low, row.high));
        // White has equal components, so green and blue must suffer the same truncations as red. A
        // sample of the pixels is enough for that.
        for (int y = 0; y < 192; y += 7) {
            for (int x = 0; x < 256; x += 5) {
                EXPECT_EQ(result.at(x, y).green, result.at(x, y).red);
                EXPECT_EQ(result.at(x, y).blue, result.at(x, y).red);
            }
        }
    }
}

// The height follows from the target's proportions, rounded down: 333 * 200 / 320 is 208.125, so
// the rows are 0..207. The percentage is cut as well, 256 / 300 being printed as 85%.
TEST(Scaling, PrintsTheSelectionAndTheScale) {
    const struct {
        std::vector<std::string> switches;
        parvolin::selection region;
        const char* lines;
    } rows[] = {
        {{}, {10, 20, 512}, "Selection: 10..521 x 20..403\nScaling: 50% to 256 x 192\n"},
        {{}, {0, 0, 256}, "Selection: 0..255 x 0..191\nScaling: 100% to 256 x 192\n"},
        {{}, {3, 4, 300}, "Selection: 3..302 x 4..228\nScaling: 85% to 256 x 192\n"},
        {{"-v"}, {0, 0, 333}, "Selection: 0..332 x 0..207\nScaling: 96% to 320 x 200\n"},
    };
    for (const auto& row : rows) {
        // The picture is smaller than the regions, and the report still gives the region's full
        // extent.
        const scaled result(row.switches, uniform_picture(64, 64, 0x808080), row.region);
        EXPECT_EQ(result.printed, row.lines);
    }
}

// At 100% each source pixel falls wholly into one target pixel, so random colours must come
// through unchanged in both the raster and the view.
TEST(Scaling, FullSizeCopiesTheRegionExactly) {
    parvolin::source_picture picture(300, 250);
    std::mt19937 random(7);
    for (auto& word : picture.pixels) word = random() & 0xFFFFFF;
    scaled result({}, picture, {20, 30, 256});
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 256; ++x) {
            // The region starts at (20, 30) in a picture 300 pixels wide, so target (0, 0) is word
            // 30 * 300 + 20. The words were masked to 24 bits, so the shift by 16 leaves red
            // alone.
            const std::uint32_t word = picture.pixels[static_cast<std::size_t>((y + 30) * 300 + x + 20)];
            const rgb expected{static_cast<int>(word >> 16), static_cast<int>((word >> 8) & 0xFF),
                               static_cast<int>(word & 0xFF)};
            ASSERT_EQ(result.at(x, y), expected) << x << ", " << y;
            ASSERT_EQ(result.view.at(x, y), expected) << x << ", " << y;
        }
    }
}

TEST(Scaling, FiveSourcePixelsShareFourTargetPixels) {
    // At 320 source pixels for 256 target pixels, source pixel 1 starts a
    // quarter into target pixel 0: 64 of its 256 units fall there, 192 into
    // target pixel 1.
    auto picture = uniform_picture(320, 240, 0);
    picture.pixels[1] = 0xFF0000;
    const scaled result({}, picture, {0, 0, 320});
    // Source row 0 lies wholly in target row 0, so the shares are 255 * 64 / 256 = 63 and 255 *
    // 192 / 256 = 191 after truncation.
    EXPECT_EQ(result.at(0, 0), (rgb{40, 0, 0}));   // ((65536 * 63) / 320) / 320
    EXPECT_EQ(result.at(1, 0), (rgb{122, 0, 0}));  // ((65536 * 191) / 320) / 320
    EXPECT_EQ(result.at(2, 0), (rgb{}));
    // A second row would be reached only if source row 0 spilled over, and its 256 units fit in
    // the 320 of a target pixel.
    EXPECT_EQ(result.at(0, 1), (rgb{}));
}

// The scaling's shortcuts (no division where a source pixel lies wholly
// inside one target pixel or outside it, each column's and row's shares
// found once) against the plain transcription: random photos and regions
// of every kind, at whole, half and odd scales, past the edges, in both
// machines and in grey.
TEST(Scaling, EveryRegionScalesAsThePlainTranscription) {
    std::mt19937 random(11);
    // Gives 0 up to limit - 1, so the limit has to be above zero.
    const auto below = [&](int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); };
    for (const std::vector<std::string>& switches : {std::vector<std::string>{}, {"-v"}, {"-g"}, {"-v", "-g", "-a2"}}) {
        const parvolin::conversion_request config = configure(scaled::with_file(switches));
        for (int trial = 0; trial < 12; ++trial) {
            const auto width = static_cast<std::uint32_t>(20 + below(900));
            const auto height = static_cast<std::uint32_t>(20 + below(700));
            parvolin::source_picture picture(width, height);
            for (auto& word : picture.pixels) word = random() & 0xFFFFFF;
            const int whole[] = {config.width(), 2 * config.width(), 3 * config.width()};
            // The first three trials use exact multiples of the target width. The rest start at
            // the target width, because a narrower region is refused, and often reach past the
            // picture.
            const int w = trial < 3 ? whole[trial] : config.width() + below(3 * static_cast<int>(width));
            // The corner always lies inside the picture, so at least one source pixel is scaled.
            const parvolin::selection region{below(static_cast<int>(width)), below(static_cast<int>(height)), w};
            SCOPED_TRACE(::testing::PrintToString(switches) + " " + std::to_string(width) + " x " +
                         std::to_string(height) + " at " + std::to_string(region.x) + "," + std::to_string(region.y) +
                         "," + std::to_string(region.w));
            const scaled result(switches, picture, region);
            auto expected = std::make_unique<parvolin::work_raster>();
            parvolin_reference::scale_selection(config, picture, region, *expected);
            // This compares the whole array, including the guard columns, the guard row and the
            // part beyond a ZX picture, so both versions must agree on spills as well.
            ASSERT_TRUE(result.state.raster->elements == expected->elements);
        }
    }
}

TEST(Scaling, RegionPastThePictureEdgesComesOutBlack) {
    // 291 source columns at 80 % cover 232.8 target columns, 201 rows 160.8.
    const scaled result({}, uniform_picture(291, 201, 0xFFFFFF), {0, 0, 320});
    const int full = result.at(100, 100).red;
    EXPECT_GE(full, 250);
    // Column 232 is covered for 0.8 of its width and row 160 for 0.8 of its height, so both must
    // come out between black and the full value.
    EXPECT_GT(result.at(232, 50).red, 0);
    EXPECT_LT(result.at(232, 50).red, full);
    EXPECT_GT(result.at(50, 160).red, 0);
    EXPECT_LT(result.at(50, 160).red, full);
    // Column 233 and row 161 are the first that no source pixel touches, and from there on the
    // raster must be exactly zero.
    for (int y = 0; y < 192; ++y) {
        for (int x = 233; x < 256; ++x) ASSERT_EQ(result.at(x, y), rgb{}) << x << ", " << y;
    }
    for (int x = 0; x < 256; ++x) {
        for (int y = 161; y < 192; ++y) ASSERT_EQ(result.at(x, y), rgb{}) << x << ", " << y;
    }
}

TEST(Scaling, GreyModeLeavesGreyInRasterAndView) {
    parvolin::source_picture picture(400, 300);
    std::mt19937 random(3);
    for (auto& word : picture.pixels) word = random() & 0xFFFFFF;
    // The same region is scaled in colour to get the expected greys. They match exactly only
    // because grey is made from the finished colour; averaging source greys would truncate
    // differently.
    const scaled colour({}, picture, {0, 0, 400});
    scaled grey({"-g"}, picture, {0, 0, 400});
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int value = formats::grey_of(colour.at(x, y));
            ASSERT_EQ(grey.at(x, y), parvolin_test::grey(value)) << x << ", " << y;
            ASSERT_EQ(grey.view.at(x, y), parvolin_test::grey(value)) << x << ", " << y;
        }
    }
}

// Both ends of the range are included.
bool row_is_zero(const scaled& result, int y, int first_x, int last_x) {
    for (int x = first_x; x <= last_x; ++x) {
        if (!(result.at(x, y) == rgb{})) return false;
    }
    return true;
}

// Across, sel_w source pixels of `width` units fill the target columns exactly, so nothing spills.
// Down, the region needs sel_w * 3 / 4 rows on the ZX and sel_w * 5 / 8 on the C64. If that is
// whole, as 225 for 300, the last row ends on the border; at 257 it is 192.75, and the last source
// row reaches a quarter into the guard row.
TEST(Scaling, GuardColumnsStayZeroAndOnlyASpillReachesTheGuardRow) {
    const struct {
        std::vector<std::string> switches;
        int sel_w;
        bool spills;
    } rows[] = {{{}, 256, false}, {{}, 512, false},     {{}, 257, true},     {{}, 300, false},
                {{}, 301, true},  {{"-v"}, 320, false}, {{"-v"}, 321, true}, {{"-v", "-a1"}, 400, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sel_w);
        // Ten spare rows and columns make sure the target fills up before the picture ends.
        const auto size = static_cast<std::uint32_t>(row.sel_w + 10);
        const scaled result(row.switches, uniform_picture(size, size, 0xFFFFFF), {0, 0, row.sel_w});
        const int width = result.config.width();
        const int height = result.config.height();
        for (int y = 0; y <= height; ++y) {
            EXPECT_EQ(result.at(-1, y), rgb{}) << y;
            EXPECT_EQ(result.at(width, y), rgb{}) << y;
        }
        EXPECT_EQ(!row_is_zero(result, height, 0, width - 1), row.spills);
    }
}

TEST(Scaling, ClearsTheRasterAndTheCellsOfTheLastPicture) {
    parvolin_test::tables state;
    // Every element, guards included, gets a leftover value, so whatever the scaling fails to
    // clear stays visible.
    for (auto& row : state.raster->elements) row.fill({9, 9, 9});
    state.cells->at(3, 4).attr = {71, 71};
    // The last cell of the largest grid lies outside the ZX picture's 24 by 32 cells, so the whole
    // table has to be cleared, not just the cells in use.
    state.cells->at(199, 39).bitmap[1][7] = 0xFF;
    const auto config = configure({"a.jpg"});
    parvolin::rgb_picture view(256, 192);
    parvolin::scale_selection(config, uniform_picture(256, 192, 0x102030), {0, 0, 256}, *state.raster, *state.cells,
                              view);
    EXPECT_EQ(state.cells->at(3, 4).attr[0], 0);
    EXPECT_EQ(state.cells->at(199, 39).bitmap[1][7], 0);
    // At 100% the uniform colour 0x102030 arrives as it is: 16, 32 and 48.
    EXPECT_EQ(state.raster->at(10, 10), (rgb{16, 32, 48}));
    EXPECT_EQ(state.raster->at(300, 100), rgb{});  // beyond the ZX picture
    EXPECT_EQ(state.raster->at(10, 199), rgb{});
}

TEST(Scaling, RefusesRegionsItCannotScale) {
    const auto config = configure({"a.jpg"});
    parvolin_test::tables state;
    parvolin::rgb_picture view(256, 192);
    const auto picture = uniform_picture(300, 300, 0);
    const int widest = parvolin::max_selection_width(config);
    // One step past each bound: a region narrower than the 256 target pixels, a corner left of or
    // above the picture, and a width one over the maximum.
    for (const parvolin::selection region : {parvolin::selection{0, 0, 255}, parvolin::selection{-1, 0, 256},
                                             parvolin::selection{0, -1, 256}, parvolin::selection{0, 0, widest + 1}}) {
        EXPECT_THROW(parvolin::scale_selection(config, picture, region, *state.raster, *state.cells, view),
                     std::invalid_argument);
    }
    // The maximum itself is accepted, even though this region reaches far beyond the picture.
    EXPECT_NO_THROW(parvolin::scale_selection(config, picture, {0, 0, widest}, *state.raster, *state.cells, view));
    // The region is valid here, so the exception can only come from a view whose size does not
    // match the ZX target.
    parvolin::rgb_picture c64_sized(320, 200);
    EXPECT_THROW(parvolin::scale_selection(config, picture, {0, 0, 256}, *state.raster, *state.cells, c64_sized),
                 std::invalid_argument);
}

}  // namespace
