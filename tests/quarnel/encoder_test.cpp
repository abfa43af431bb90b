/*
 * Checks the stages that turn a video frame into stored records, in the order the data takes:
 * fitting a 4:3 region, summing its pixels into 48 x 64 samples, averaging, equalising, choosing
 * an attribute byte per 2 x 2 block, filtering between frames, and packing. The stages share a
 * sample_grid that they rewrite in place, so a cell holds sums first and averages later, and
 * normalise_cells must run before the equalisers because it also fills their histograms. Expected
 * values are literals or come from slower models written out here. Random input has fixed seeds,
 * so failures repeat. Command line parsing is tested last.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "quarnel/attributes.h"
#include "quarnel/command_line.h"
#include "quarnel/equalise.h"
#include "quarnel/frame_records.h"
#include "quarnel/interframe.h"
#include "quarnel/reduce.h"

namespace {

using quarnel::sample_cell;
using quarnel::sample_grid;

// --- geometry -----------------------------------------------------------------

TEST(Geometry, CentresTheFourThreeRegion) {
    struct row {
        std::uint32_t width, height;
        // An empty y_size means that the full height of the frame is used.
        std::optional<std::int32_t> y_size;
        std::int64_t used_width, used_height, x_offset, y_offset;
        bool too_narrow;
    };
    // The used width is 4/3 of the used height, cut to an integer, and the rest is split into
    // margins. For 720 x 576 with y-size 404 the width is 538, and the offsets are (720 - 538) / 2
    // = 91 and (576 - 404) / 2 = 86.
    const row rows[] = {
        {320, 240, {}, 320, 240, 0, 0, false},    {1920, 1080, {}, 1440, 1080, 240, 0, false},
        {720, 576, 404, 538, 404, 91, 86, false}, {720, 576, 576, 768, 576, -24, 0, true},
        {321, 240, {}, 320, 240, 0, 0, false},  // odd margin: the right one is wider
        {323, 240, {}, 320, 240, 1, 0, false},    {200, 200, {}, 266, 200, -33, 0, true},
        {64, 48, {}, 64, 48, 0, 0, false},        {100, 99, 48, 64, 48, 18, 25, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.width << "x" << r.height);
        const auto fit = quarnel::compute_geometry(r.width, r.height, r.y_size);
        EXPECT_TRUE(fit.refusal.empty()) << fit.refusal;
        EXPECT_EQ(fit.geometry.used_width, r.used_width);
        EXPECT_EQ(fit.geometry.used_height, r.used_height);
        EXPECT_EQ(fit.geometry.x_offset, r.x_offset);
        EXPECT_EQ(fit.geometry.y_offset, r.y_offset);
        // A region wider than the frame is flagged apart from a refusal: 576 rows need 768
        // columns, so a 720-wide frame gets offset -24 and an empty refusal text. A caller has to
        // look at both before reading pixels.
        EXPECT_EQ(fit.too_narrow, r.too_narrow);
    }
}

TEST(Geometry, RefusesRegionsThatCannotFillFortyEightSampleRows) {
    struct row {
        std::uint32_t width, height;
        std::optional<std::int32_t> y_size;
    };
    // Covers a frame one row short of 48, a y-size one short, zero and negative sizes, and one row
    // more than the frame has. Zero is refused and does not stand for the full height.
    const row rows[] = {{64, 47, {}}, {320, 240, 47}, {320, 240, 0}, {320, 240, -5}, {320, 240, 241}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.width << "x" << r.height << " y-size " << r.y_size.value_or(-999));
        EXPECT_FALSE(quarnel::compute_geometry(r.width, r.height, r.y_size).refusal.empty());
    }
}

// --- reduction ----------------------------------------------------------------

struct test_frame {
    std::uint32_t width, height;
    std::vector<std::uint8_t> rgb;
    // Points into rgb, so rgb must keep its buffer, and a copied frame would have rows leading
    // into the original's bytes. The helpers therefore take frames by reference.
    std::vector<const std::uint8_t*> rows;

    // Members are initialised in the order they are declared, so rgb has its final size before the
    // body takes row addresses. The rows are packed without padding, three bytes to a pixel.
    test_frame(std::uint32_t w, std::uint32_t h) : width(w), height(h), rgb(std::size_t{w} * h * 3) {
        for (std::uint32_t y = 0; y < h; ++y) rows.push_back(rgb.data() + std::size_t{y} * w * 3);
    }
    std::uint8_t* pixel(std::uint32_t x, std::uint32_t y) { return rgb.data() + (std::size_t{y} * width + x) * 3; }
};

// Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
// that returns a grid.
sample_grid reduce(test_frame& frame, std::optional<std::int32_t> y_size = {}) {
    const auto fit = quarnel::compute_geometry(frame.width, frame.height, y_size);
    EXPECT_TRUE(fit.refusal.empty() && !fit.too_narrow);
    sample_grid grid;
    quarnel::reduce_frame(fit.geometry, frame.rows, grid);
    return grid;
}

// Length shared by two half-open intervals, or 0 when they are apart. In an 80-wide frame pixel 1
// covers [64, 128) and sample 0 covers [0, 80), which gives 80 - 64 = 16.
std::int64_t overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
    return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

// With channel values that are multiples of 16 every share of these sizes
// divides exactly, so the sums must equal the exact area-weighted sums of an
// independent geometric model: pixel (x, y) covers [64x, 64x+64) x [48y, 48y+48)
// against sample (r, c) covering [c w, c w + w) x [r h, r h + h).
TEST(Reduction, SumsEqualExactAreaWeightsOfEachPixel) {
    std::mt19937 random(7);
    // All sizes are exactly 4:3, so the region is the whole frame and the model needs no offsets.
    for (auto [w, h] : {std::pair{80u, 60u}, {96u, 72u}, {64u, 48u}, {128u, 96u}, {160u, 120u}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        test_frame frame(w, h);
        for (auto& byte : frame.rgb) byte = static_cast<std::uint8_t>(16 * (random() % 16));
        const sample_grid grid = reduce(frame);
        for (int r = 0; r < quarnel::sample_rows; ++r) {
            for (int c = 0; c < quarnel::sample_columns; ++c) {
                std::int64_t expected[3] = {0, 0, 0};
                for (std::uint32_t y = 0; y < h; ++y) {
                    const auto oy = overlap(48 * y, 48 * y + 48, std::int64_t{r} * h, std::int64_t{r + 1} * h);
                    if (oy == 0) continue;
                    for (std::uint32_t x = 0; x < w; ++x) {
                        const auto ox = overlap(64 * x, 64 * x + 64, std::int64_t{c} * w, std::int64_t{c + 1} * w);
                        // A whole pixel has the area 64 x 48 = 3072 in these units and so adds its
                        // full value. At 80 x 60 overlaps are multiples of 16 across and 12 down,
                        // so a share is a multiple of 192, and 192 times a multiple of 16 divides
                        // by 3072 without remainder.
                        for (int ch = 0; ch < 3; ++ch) expected[ch] += frame.pixel(x, y)[ch] * oy * ox / 3072;
                    }
                }
                const sample_cell& s = grid.sample(r, c);
                ASSERT_EQ(s.red, expected[0]) << "sample " << r << "," << c;
                ASSERT_EQ(s.green, expected[1]) << "sample " << r << "," << c;
                ASSERT_EQ(s.blue, expected[2]) << "sample " << r << "," << c;
            }
        }
        // The ring only ever receives weight zero.
        for (std::size_t c = 0; c < sample_grid::columns; ++c) {
            // Sample (r, c) lies at cells[r + 1][c + 1], which leaves rows 0 and 49 and columns 0
            // and 65 as the ring. The sums cannot be negative here, so a total of zero means that
            // both are zero.
            EXPECT_EQ(grid.cells[0][c].red + grid.cells[49][c].red, 0);
        }
        for (std::size_t r = 0; r < sample_grid::rows; ++r) {
            EXPECT_EQ(grid.cells[r][0].green + grid.cells[r][65].green, 0);
        }
    }
}

// The stepping exactly as first written down, one pixel at a time with all
// four additions, kept as the oracle for the production loop.
sample_grid reference_reduce(const quarnel::frame_geometry& g, const std::vector<const std::uint8_t*>& rows) {
    sample_grid grid;
    // Counts progress in units of 1/48 of the region's height, so a sample row is complete
    // whenever the total reaches used_height. One subtraction is enough because the region has at
    // least 48 rows.
    std::int64_t yacc = 0;
    std::size_t cell_row = 1;
    for (std::int64_t y = 0; y < g.used_height; ++y) {
        const std::uint8_t* row = rows[static_cast<std::size_t>(g.y_offset + y)];
        yacc += 48;
        std::int32_t yw = 48;
        // A row that ends exactly on a boundary leaves yw at 0 and still advances cell_row. That
        // happens on the last row, where cell_row becomes 49 and the ring receives the zero weight
        // instead of memory past the samples.
        if (yacc >= g.used_height) {
            yacc -= g.used_height;
            yw = static_cast<std::int32_t>(yacc);
            cell_row += 1;
        }
        std::int64_t xacc = 0;
        std::size_t cell_col = 1;
        for (std::int64_t x = 0; x < g.used_width; ++x) {
            const std::uint8_t* pixel = row + 3 * (g.x_offset + x);
            xacc += 64;
            std::int32_t xw = 64;
            // With a width of 80, pixel 1 brings xacc to 128, which wraps to 48. The old column
            // then gets 64 - 48 = 16 parts of the pixel and the new one gets 48.
            if (xacc >= g.used_width) {
                xacc -= g.used_width;
                xw = static_cast<std::int32_t>(xacc);
                cell_col += 1;
                // The four weights add up to 48 x 64 = 3072 for a pixel that crosses a column
                // boundary. Without a crossing xw is 64, so the two additions made here would have
                // weight zero.
                quarnel::accumulate(grid.cells[cell_row - 1][cell_col - 1], pixel, (48 - yw) * (64 - xw));
                quarnel::accumulate(grid.cells[cell_row][cell_col - 1], pixel, (64 - xw) * yw);
            }
            quarnel::accumulate(grid.cells[cell_row - 1][cell_col], pixel, (48 - yw) * xw);
            quarnel::accumulate(grid.cells[cell_row][cell_col], pixel, yw * xw);
        }
    }
    return grid;
}

// Covers the ring as well as the samples, and leaves out luma, which is not part of the sums. A
// failing ASSERT leaves this helper but not the test that called it.
void expect_same_sums(const sample_grid& fast, const sample_grid& plain) {
    for (std::size_t gr = 0; gr < sample_grid::rows; ++gr) {
        for (std::size_t gc = 0; gc < sample_grid::columns; ++gc) {
            const sample_cell& a = fast.cells[gr][gc];
            const sample_cell& b = plain.cells[gr][gc];
            ASSERT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue) << "cell " << gr << "," << gc;
        }
    }
}

TEST(Reduction, MatchesThePlainPixelByPixelStepping) {
    std::mt19937 random(3);
    struct row {
        std::uint32_t w, h;
        std::optional<std::int32_t> y_size;
    };
    const row rows[] = {{64, 48, {}},    {80, 60, {}},   {97, 73, {}},   {335, 251, {}},  {720, 576, 404},
                        {641, 480, 479}, {1000, 70, 49}, {85, 1000, 63}, {1920, 1080, {}}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h);
        test_frame frame(r.w, r.h);
        // Bytes of any value give shares that do not divide evenly, so the fast loop has to lose
        // the same fractions as the plain one and not just reach a similar total.
        for (auto& byte : frame.rgb) byte = static_cast<std::uint8_t>(random());
        const auto fit = quarnel::compute_geometry(r.w, r.h, r.y_size);
        // Needed before reference_reduce, which adds x_offset to the row pointer unchecked. The
        // negative offset of a frame that is too narrow would read in front of the row.
        ASSERT_TRUE(fit.refusal.empty() && !fit.too_narrow);
        sample_grid fast;
        quarnel::reduce_frame(fit.geometry, frame.rows, fast);
        const sample_grid plain = reference_reduce(fit.geometry, frame.rows);
        expect_same_sums(fast, plain);
    }
}

// Bands of more rows than a 16-bit column sum holds at full white: the
// region is given directly, narrow, so that the frame stays small.
TEST(Reduction, BandsTallerThanTwoHundredFiftySevenRowsAreSummedExactly) {
    // 257 rows of 255 make 65535, the largest 16-bit value, and one more row passes it. The
    // heights give bands of exactly 257 rows, slightly more than 258, and 600.
    for (std::int64_t used_height : {std::int64_t{48 * 257}, std::int64_t{48 * 258 + 17}, std::int64_t{48 * 600}}) {
        SCOPED_TRACE(used_height);
        test_frame frame(70, static_cast<std::uint32_t>(used_height));
        std::mt19937 random(static_cast<std::uint32_t>(used_height));
        // About three bytes in four are full white and the rest random, an average near 223. A
        // 600-row column then sums to about 134000, far above 65535, while neighbouring columns
        // still differ.
        for (auto& byte : frame.rgb) byte = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 255);
        // Built by hand because compute_geometry would want a 4:3 width, 16448 columns for 12336
        // rows. Columns 2 to 68 of the 70 are used.
        const quarnel::frame_geometry geometry{67, used_height, 2, 0};
        sample_grid fast;
        quarnel::reduce_frame(geometry, frame.rows, fast);
        const sample_grid plain = reference_reduce(geometry, frame.rows);
        expect_same_sums(fast, plain);
    }
}

TEST(Reduction, ReadsOnlyTheCentredRegionOfTheFrame) {
    test_frame frame(100, 99);  // y-size 48: rows 25..72, columns 18..81
    for (std::uint32_t y = 0; y < 99; ++y) {
        for (std::uint32_t x = 0; x < 100; ++x) {
            const bool inside = y >= 25 && y < 73 && x >= 18 && x < 82;
            // The region is 64 x 48, one pixel to a sample, so a sum equals its pixel. A pixel
            // read from outside would bring in 255 and lift a sum above 200.
            frame.pixel(x, y)[0] = inside ? 200 : 255;
        }
    }
    const sample_grid grid = reduce(frame, 48);
    for (int r = 0; r < quarnel::sample_rows; ++r) {
        for (int c = 0; c < quarnel::sample_columns; ++c) ASSERT_EQ(grid.sample(r, c).red, 200);
    }
}

TEST(Normalisation, AveragesFiveByFiveBlocksOfAQvgaFrame) {
    std::mt19937 random(11);
    test_frame frame(320, 240);
    for (auto& byte : frame.rgb) byte = static_cast<std::uint8_t>(random());
    sample_grid grid = reduce(frame);
    quarnel::histograms counts;
    // The first argument is the number of pixels in the region, from which the sums are scaled
    // back to averages.
    quarnel::normalise_cells(320 * 240, grid, counts);
    std::int32_t histogram_total = 0;
    for (std::int32_t bin : counts.luma) histogram_total += bin;
    // A sample adds 255 to its bin rather than 1, so the bins of one histogram total 255 x 3072.
    EXPECT_EQ(histogram_total, 255 * 3072);
    for (int r = 0; r < 48; ++r) {
        for (int c = 0; c < 64; ++c) {
            int sum[3] = {0, 0, 0};
            const auto top = static_cast<std::uint32_t>(5 * r), left = static_cast<std::uint32_t>(5 * c);
            for (std::uint32_t y = top; y < top + 5; ++y) {
                for (std::uint32_t x = left; x < left + 5; ++x) {
                    for (int ch = 0; ch < 3; ++ch) sum[ch] += frame.pixel(x, y)[ch];
                }
            }
            const sample_cell& s = grid.sample(r, c);
            // Five pixels span a sample exactly in both directions, so no pixel is split, and the
            // one rounding is the final integer division, as here.
            ASSERT_EQ(s.red, sum[0] / 25);
            ASSERT_EQ(s.green, sum[1] / 25);
            ASSERT_EQ(s.blue, sum[2] / 25);
            ASSERT_EQ(s.luma, quarnel::luma_of(s.red, s.green, s.blue));
        }
    }
}

TEST(Normalisation, LargeFramesAverageWithoutOverflow) {
    // A white 4000 x 3000 region: 255 x the area is far beyond 32 bits.
    const std::int64_t area = 4000LL * 3000;
    sample_grid grid;
    for (int r = 0; r < 48; ++r) {
        for (int c = 0; c < 64; ++c) {
            // 255 x 12000000 / 3072 is 996093.75 and is stored as 996093. Scaling back multiplies
            // by 3072 to 3059997696, more than a signed 32-bit integer holds, and the division by
            // the area gives 254.
            const std::int32_t sum = static_cast<std::int32_t>(255 * area / 3072);
            grid.sample(r, c) = {sum, sum, sum, 0};
        }
    }
    quarnel::histograms counts;
    quarnel::normalise_cells(area, grid, counts);
    EXPECT_EQ(grid.sample(0, 0).red, 254);  // the sum was truncated once
    EXPECT_EQ(grid.sample(47, 63).blue, 254);
    EXPECT_EQ(counts.luma[254], 255 * 3072);
}

TEST(Luma, WeighsTheChannels) {
    // The three pure channels give 75 + 148 + 30 = 253, yet white gives 255. The weighted channels
    // therefore have to be added before the result is cut to an integer.
    EXPECT_EQ(quarnel::luma_of(255, 0, 0), 75);
    EXPECT_EQ(quarnel::luma_of(0, 255, 0), 148);
    EXPECT_EQ(quarnel::luma_of(0, 0, 255), 30);
    EXPECT_EQ(quarnel::luma_of(255, 255, 255), 255);
    EXPECT_EQ(quarnel::luma_of(200, 100, 50), 123);
    // Greys must come through unchanged over the whole range, so the weights may not lose a step
    // at any level.
    for (int v = 0; v < 256; ++v) ASSERT_EQ(quarnel::luma_of(v, v, v), v);
}

// --- equalisation ---------------------------------------------------------------

sample_grid normalised_grid(const std::function<sample_cell(int r, int c)>& average_of, quarnel::histograms& counts) {
    // Takes the averages from a callback and sends them through normalise_cells, because the
    // equalisers need its histograms. The luma a callback supplies is replaced there by the
    // computed one.
    sample_grid grid;
    for (int r = 0; r < 48; ++r) {
        for (int c = 0; c < 64; ++c) grid.sample(r, c) = average_of(r, c);
    }
    quarnel::normalise_cells(quarnel::pixel_weight, grid, counts);  // one pixel per sample
    return grid;
}

// A level is mapped to 255 times the share of samples at or below it. In a flat frame that share
// is the whole grid, so even black becomes 255.
TEST(Equalisation, FlatFramesBecomeFullScale) {
    quarnel::histograms counts;
    sample_grid grid = normalised_grid([](int, int) { return sample_cell{0, 0, 0, 0}; }, counts);
    quarnel::equalise_channels(grid, counts);
    quarnel::equalise_luma(grid, counts);
    EXPECT_EQ(grid.sample(10, 10).luma, 255);
    EXPECT_EQ(grid.sample(10, 10).red, 255);
    EXPECT_EQ(grid.sample(47, 63).blue, 255);
}

TEST(Equalisation, HalfBlackHalfWhiteMapsBlackToTheMiddle) {
    quarnel::histograms counts;
    sample_grid grid = normalised_grid(
        [](int r, int) {
            return r < 24 ? sample_cell{0, 0, 0, 0} : sample_cell{255, 255, 255, 0};
        },
        counts);
    quarnel::equalise_luma(grid, counts);
    // Black fills 24 of 48 rows, so 255 x 1536 / 3072 = 127.5, which is cut to 127.
    EXPECT_EQ(grid.sample(0, 0).luma, 127);
    EXPECT_EQ(grid.sample(47, 0).luma, 255);
}

TEST(Equalisation, ChannelsAloneLeaveTheLuminanceAsComputedBefore) {
    quarnel::histograms counts;
    sample_grid grid = normalised_grid([](int r, int c) { return sample_cell{r * 5, c * 3, 40, 0}; }, counts);
    // Taken after normalisation, so it already has the computed luminance that equalise_channels
    // must leave alone.
    const sample_cell before = grid.sample(20, 30);
    quarnel::equalise_channels(grid, counts);
    const sample_cell after = grid.sample(20, 30);
    EXPECT_EQ(after.luma, before.luma);
    // Red 100 is reached by rows 0..20 of 48: 255 x 21 x 64 / 3072 = 111.
    EXPECT_EQ(after.red, 111);
    EXPECT_EQ(after.blue, 255);  // one value everywhere
}

// --- attributes -------------------------------------------------------------------

TEST(DominantColour, PicksTheStrongestChannelsWithRedGreenBlueTies) {
    struct row {
        sample_cell cell;
        // n is how many channels are picked. In number, blue counts 1, red 2 and green 4.
        int n, number, luma;
    };
    // The expected luma is that of the picked channels at 256: 76 for red, 149 for green and 31
    // for blue. Red 90, green 10 and blue 90 with n = 2 pick red and blue, so the number is 2 + 1
    // = 3 and the luma 76 + 31 = 107.
    const row rows[] = {
        {{0, 0, 0, 0}, 0, 0, 0},        {{0, 0, 0, 0}, 1, 2, 76},      {{0, 0, 0, 0}, 2, 6, 225},
        {{0, 0, 0, 0}, 3, 7, 256},      {{10, 20, 30, 0}, 1, 1, 31},   {{10, 20, 30, 0}, 2, 5, 180},
        {{200, 100, 50, 0}, 2, 6, 225}, {{5, 200, 200, 0}, 1, 4, 149}, {{5, 200, 200, 0}, 2, 5, 180},
        {{90, 10, 90, 0}, 2, 3, 107},
    };
    for (const row& r : rows) {
        const auto colour = quarnel::dominant_colour(r.cell, r.n);
        EXPECT_EQ(colour.number, r.number) << r.cell.red << "," << r.cell.green << "," << r.cell.blue << " n=" << r.n;
        EXPECT_EQ(colour.luma, r.luma);
    }
}

// The picking loop as first written: n rounds, each taking the strongest
// channel not yet taken (blue, green, red order; the last of equals wins;
// nothing below zero).
int picked_colour_number(const sample_cell& cell, int n) {
    const std::int32_t values[3] = {cell.blue, cell.green, cell.red};
    const int bits[3] = {1, 4, 2};
    bool chosen[3] = {false, false, false};
    for (int round = 0; round < n; ++round) {
        // Starting at zero with >= below lets a channel of 0 be picked but not a negative one.
        std::int32_t best = 0;
        int candidate = -1;
        for (int ch = 0; ch < 3; ++ch) {
            if (!chosen[ch] && values[ch] >= best) {
                candidate = ch;
                best = values[ch];
            }
        }
        // A round may find nothing, when all channels are taken or the remaining ones are
        // negative. So n = 4 gives the same as n = 3, and n of zero or less gives colour 0.
        if (candidate >= 0) chosen[candidate] = true;
    }
    return (chosen[0] ? bits[0] : 0) + (chosen[1] ? bits[1] : 0) + (chosen[2] ? bits[2] : 0);
}

TEST(DominantColour, MatchesThePickingLoopOnTiesAndNegativeChannels) {
    std::mt19937 random(5);
    for (int i = 0; i < 20000; ++i) {
        // Values from -2 to 4 are few enough that ties, zeros and negative channels turn up often.
        const sample_cell cell{static_cast<std::int32_t>(random() % 7) - 2, static_cast<std::int32_t>(random() % 7) - 2,
                               static_cast<std::int32_t>(random() % 7) - 2, 0};
        for (int n = -1; n <= 4; ++n) {
            const int number = picked_colour_number(cell, n);
            const auto colour = quarnel::dominant_colour(cell, n);
            ASSERT_EQ(colour.number, number) << cell.red << "," << cell.green << "," << cell.blue << " n=" << n;
            ASSERT_EQ(colour.luma, quarnel::luma_of(number & 2 ? 256 : 0, number & 4 ? 256 : 0, number & 1 ? 256 : 0));
        }
    }
}

// One 2 x 2 block repeated over the whole grid: upper left, upper right,
// lower left, lower right.
struct block_case {
    const char* name;
    std::array<sample_cell, 4> samples;
    std::int32_t shrink_ceiling;
    // Bits 3 to 5 are the paper and bits 0 to 2 the ink, with 0x40 set in all cases. 0x56 is paper
    // 2 with ink 6.
    std::uint8_t attribute;
    // Luminances after the stretch, in the same order as the samples.
    std::array<std::int32_t, 4> lumas;
};

// Takes the luminance as given instead of deriving it, so a case can pair a colour with any
// brightness.
sample_cell colour(int r, int g, int b, int luma) { return {r, g, b, luma}; }

TEST(Attributes, ChoosesPaperInkAndStretchesTheBlock) {
    // The two low contrast cases have the same samples and differ in the ceiling alone. At 64 the
    // ink is 2 and the luminances are stretched up to 255, while at 45 the ink stays 6 and they
    // reach just 102.
    const block_case cases[] = {
        {"black",
         {colour(0, 0, 0, 0), colour(0, 0, 0, 0), colour(0, 0, 0, 0), colour(0, 0, 0, 0)},
         64,
         0x42,
         {0, 0, 0, 0}},
        {"white",
         {colour(255, 255, 255, 255), colour(255, 255, 255, 255), colour(255, 255, 255, 255),
          colour(255, 255, 255, 255)},
         64,
         0x77,
         {246, 246, 246, 246}},
        {"orange",
         {colour(200, 100, 50, 123), colour(200, 100, 50, 123), colour(200, 100, 50, 123), colour(200, 100, 50, 123)},
         64,
         0x56,
         {80, 80, 80, 80}},
        {"low contrast shrinks",
         {colour(200, 100, 50, 50), colour(200, 100, 50, 90), colour(200, 100, 50, 70), colour(200, 100, 50, 60)},
         64,
         0x42,
         {167, 255, 234, 201}},
        {"ceiling 45 keeps",
         {colour(200, 100, 50, 50), colour(200, 100, 50, 90), colour(200, 100, 50, 70), colour(200, 100, 50, 60)},
         45,
         0x46,
         {56, 102, 79, 68}},
        {"flat red",
         {colour(195, 30, 10, 76), colour(195, 30, 10, 76), colour(195, 30, 10, 76), colour(195, 30, 10, 76)},
         64,
         0x52,
         {76, 76, 76, 76}},
        // Equal luminances: the upper-left sample is both the dark and the bright one.
        {"ties",
         {colour(0, 0, 200, 100), colour(200, 0, 0, 100), colour(0, 200, 0, 100), colour(200, 200, 0, 100)},
         64,
         0x4B,
         {231, 231, 231, 231}},
    };
    for (const block_case& bc : cases) {
        SCOPED_TRACE(bc.name);
        sample_grid grid;
        for (int r = 0; r < 48; ++r) {
            // The row parity selects the pair and the column parity the sample within it, so (1,
            // 0) takes index 2.
            for (int c = 0; c < 64; ++c) grid.sample(r, c) = bc.samples[static_cast<std::size_t>((r % 2) * 2 + c % 2)];
        }
        quarnel::attribute_table attributes{};
        quarnel::choose_attributes(grid, attributes, bc.shrink_ceiling);
        for (std::uint8_t a : attributes) ASSERT_EQ(a, bc.attribute);
        EXPECT_EQ(grid.sample(0, 0).luma, bc.lumas[0]);
        EXPECT_EQ(grid.sample(0, 1).luma, bc.lumas[1]);
        EXPECT_EQ(grid.sample(1, 0).luma, bc.lumas[2]);
        // Row 47 and column 63 are both odd, so this is a lower-right sample and also the last
        // block of the grid.
        EXPECT_EQ(grid.sample(47, 63).luma, bc.lumas[3]);
    }
}

TEST(Attributes, EachBlockGetsItsOwnByteInRowOrder) {
    sample_grid grid;  // black everywhere but block (bx 5, by 2)
    for (int r = 4; r < 6; ++r) {
        for (int c = 10; c < 12; ++c) grid.sample(r, c) = colour(255, 255, 255, 255);
    }
    quarnel::attribute_table attributes{};
    quarnel::choose_attributes(grid, attributes, 64);
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        // Blocks are 32 to a row, so the one at rows 4 and 5, columns 10 and 11 has index 2 x 32 +
        // 5 = 69.
        ASSERT_EQ(attributes[i], i == 2 * 32 + 5 ? 0x77 : 0x42) << i;
    }
}

// --- interframe filters and records ---------------------------------------------------

TEST(Smoothing, AveragesColourNumbersWithTheUnsmoothedPreviousFrame) {
    quarnel::attribute_table previous{};
    quarnel::attribute_table frame{};
    // 0x77 is paper 6 with ink 7. Averaged with a previous frame of zeros, both become 3, and 0x40
    // + 3 x 8 + 3 is 0x5B.
    frame.fill(0x77);
    quarnel::smooth_attributes(frame, previous);
    EXPECT_EQ(frame[0], 0x5B);
    // The previous table receives the frame as it was before smoothing. The next call therefore
    // averages with 0x77, not with the smoothed 0x5B.
    EXPECT_EQ(previous[0], 0x77);

    frame.fill(0x4E);  // paper blue, ink yellow
    frame[1] = 0x54;   // paper red, ink green
    // Replaces the 0x77 left by the first call with paper 4 and ink 2, the reverse of the frame's
    // paper 2 and ink 4. Both averages are then 3.
    previous[1] = 0x62;
    quarnel::smooth_attributes(frame, previous);
    EXPECT_EQ(frame[0], 0x40 | (3 << 3) | 6);  // paper (6+1)/2, ink (7+6)/2
    EXPECT_EQ(frame[1], 0x40 | (3 << 3) | 3);  // red and green make magenta
    EXPECT_EQ(previous[0], 0x4E);
}

TEST(Bias, AlternatesAroundTheCurrentValue) {
    struct row {
        std::int32_t value;
        std::array<std::int32_t, 4> outputs;
    };
    // The output is twice the value minus the previous output, limited to 0..255. For 200 that is
    // 400, cut to 255, then 400 - 255 = 145, then 255 again.
    const row rows[] = {
        {100, {200, 0, 200, 0}}, {200, {255, 145, 255, 145}}, {128, {255, 1, 255, 1}}, {0, {0, 0, 0, 0}}};
    for (const row& r : rows) {
        quarnel::luma_table previous{};
        sample_grid grid;
        for (std::int32_t expected : r.outputs) {
            // bias_samples overwrites the sample, so the value is set again before each pass. The
            // previous table is kept between passes, since it carries the alternation.
            grid.sample(3, 4).luma = r.value;
            quarnel::bias_samples(grid, previous);
            EXPECT_EQ(grid.sample(3, 4).luma, expected) << "value " << r.value;
            EXPECT_EQ(previous[3 * 64 + 4], expected);
        }
    }
}

TEST(Records, SamplesRunFromTheRightEdgeOfEachRow) {
    sample_grid grid;
    grid.sample(0, 0).luma = 255;
    grid.sample(1, 63).luma = 0x3F;
    grid.sample(1, 62).luma = 0xA0;
    grid.sample(47, 1).luma = 0x80;
    // A sample keeps its upper four bits, and two share a byte with the right-hand one in the low
    // half. Row 1 starts with 0x3F in column 63 and 0xA0 in column 62, so byte 32 is 0xA3. Column
    // 0 comes last, in the high half of byte 31.
    const quarnel::sample_block block = quarnel::pack_samples(grid);
    for (std::size_t i = 0; i < block.size(); ++i) {
        std::uint8_t expected = 0;
        if (i == 31) expected = 0xF0;
        if (i == 32) expected = 0xA3;
        if (i == 47 * 32 + 31) expected = 0x08;
        ASSERT_EQ(block[i], expected) << i;
    }
}

TEST(Records, NameBlockAndRecordLayouts) {
    const quarnel::name_block name = quarnel::make_name_block(7);
    EXPECT_EQ(std::string(name.data()), "00000007.png");
    // The string above ends at the first zero byte, so the rest of the block has to be checked
    // separately.
    for (std::size_t i = 12; i < name.size(); ++i) ASSERT_EQ(name[i], 0);
    // The sign takes one of the eight places, so the name keeps its length.
    EXPECT_EQ(std::string(quarnel::make_name_block(-5).data()), "-0000005.png");

    quarnel::attribute_table attributes;
    for (std::size_t i = 0; i < attributes.size(); ++i) attributes[i] = static_cast<std::uint8_t>(i);
    quarnel::sample_block samples;
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 7);

    const auto bin = quarnel::stream_record(attributes, name, samples);
    // 768 attribute bytes, a name block of 256 and 1536 sample bytes make 2560, so the samples
    // start at 1024.
    ASSERT_EQ(bin.size(), 2560u);
    EXPECT_TRUE(std::equal(attributes.begin(), attributes.end(), bin.begin()));
    EXPECT_EQ(bin[768], '0');
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), bin.begin() + 1024));

    const auto tap = quarnel::tap_record(attributes, samples);
    // The order differs from the stream record: 24 leading bytes, 1536 of samples, 768 of
    // attributes from 1560 on, and one check byte, 2329 in all.
    ASSERT_EQ(tap.size(), 2329u);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), tap.begin() + 24));
    EXPECT_TRUE(std::equal(attributes.begin(), attributes.end(), tap.begin() + 1560));
    // 0xFF is the flag byte of a TAP data block, which its checksum includes. XORing the data and
    // then the stored checksum must cancel to zero.
    std::uint8_t check = 0xFF;
    for (std::size_t i = 24; i < tap.size(); ++i) check ^= tap[i];
    EXPECT_EQ(check, 0);
}

TEST(CommandLine, ReadsNumbersAsAtoiButSaturates) {
    EXPECT_EQ(quarnel::read_number("42"), 42);
    EXPECT_EQ(quarnel::read_number("  -7x"), -7);
    EXPECT_EQ(quarnel::read_number("word"), 0);
    // Plain atoi leaves numbers out of range undefined, whereas read_number is expected to stop at
    // the limits of 32 bits.
    EXPECT_EQ(quarnel::read_number("99999999999"), INT32_MAX);
    EXPECT_EQ(quarnel::read_number("-99999999999"), INT32_MIN);
}

TEST(CommandLine, TestsEachSwitchWordAtItsOwnPosition) {
    // The count of 7 includes the program name. The dash at position 5 leaves the ceiling at its
    // default of 64, and the missing positions 7 and 8 leave avg off and y_size empty.
    const char* six[] = {"q", "1", "2", "equ", "frm", "-", "col"};
    const auto a = quarnel::parse_command_line(7, six);
    EXPECT_TRUE(a.equ && a.frm && a.col);
    EXPECT_FALSE(a.avg);
    EXPECT_EQ(a.shrink_ceiling, 64);
    EXPECT_FALSE(a.y_size.has_value());

    const char* all[] = {"q", "3", "9", "EQU", "-", "word", "-", "avg", "404"};
    const auto b = quarnel::parse_command_line(9, all);
    EXPECT_FALSE(b.equ);  // compared case-sensitively
    EXPECT_TRUE(b.avg);
    // The word at position 5 is read as a number, and read_number gives 0 for text without digits,
    // so the default of 64 does not apply.
    EXPECT_EQ(b.shrink_ceiling, 0);
    EXPECT_EQ(b.y_size, 404);
    EXPECT_EQ(b.first, 3);
    EXPECT_EQ(b.last, 9);
}

}  // namespace
