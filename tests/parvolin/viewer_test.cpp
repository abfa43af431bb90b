// The result viewer's pure parts: the conversion sequence with what it
// tells its observer, the converter that owns the run's tables, and the
// six previews.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "parvolin/convert/conversion.h"
#include "parvolin/convert/dither.h"
#include "parvolin/convert/match_picture.h"
#include "parvolin/convert/preview.h"
#include "parvolin/convert/reorder.h"
#include "tests/parvolin/parvolin_support.h"
#include "tests/parvolin/preview_oracle.h"

namespace {

using parvolin::rgb;
using parvolin_test::configure;

rgb colour_at(const parvolin::rgb_picture& view, int x, int y) { return view.at(x, y); }

// Cells with every attribute and bitmap byte drawn at random.
void scramble(const parvolin::conversion_request& config, parvolin::cell_table& cells, unsigned seed) {
    // A fixed seed makes the same cells on each run, and the standard fixes the output sequence of
    // mt19937, so a failure can be repeated.
    std::mt19937 random(seed);
    for (int row = 0; row < parvolin::used_cell_rows(config); ++row) {
        for (int col = 0; col < parvolin::used_cell_columns(config); ++col) {
            parvolin::cell& target = cells.at(row, col);
            for (auto& screen : target.bitmap) {
                // The cast keeps the low eight bits of each 32-bit draw.
                for (auto& line : screen) line = static_cast<std::uint8_t>(random());
            }
            // ZX: paper, ink and bright bit; C-64: any two nibbles.
            for (auto& attr : target.attr)
                attr = static_cast<std::uint8_t>(random() & ((config.target == formats::c64) ? 0xFF : 0x7F));
        }
    }
}

// Holds draw_preview against preview_pixel, a separate model that works out one pixel at a time.
// Random cells make it unlikely that a mode reading the wrong screen or attribute still gives the
// right colours.
TEST(Preview, EveryModeShowsWhatItsRowOfTheTableSays) {
    for (const auto& switches : std::vector<std::vector<std::string>>{{"-a2", "a.jpg"}, {"-v", "-a1", "a.jpg"}}) {
        SCOPED_TRACE(switches[0] + " " + switches[1]);
        const auto config = configure(switches);
        parvolin_test::tables state;
        scramble(config, *state.cells, 7);
        // One picture serves all modes in turn, so pixels that a mode leaves undrawn still hold
        // the colours of the mode before and show up as mismatches.
        parvolin::rgb_picture view(config.width(), config.height());
        for (int mode = 0; mode < parvolin::preview_mode_count; ++mode) {
            parvolin::draw_preview(config, *state.cells, state.work, static_cast<parvolin::preview_mode>(mode), view);
            int wrong = 0;
            for (int y = 0; y < config.height(); ++y) {
                for (int x = 0; x < config.width(); ++x) {
                    // The && evaluates ++wrong for differing pixels alone. The first three of each
                    // mode are reported and the rest are counted silently, so a wholly wrong
                    // picture does not flood the output.
                    if (colour_at(view, x, y) != parvolin_test::preview_pixel(config, *state.cells, mode, x, y) &&
                        ++wrong <= 3) {
                        ADD_FAILURE() << "mode " << mode << " pixel " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(Preview, BitmapContentsTellTheTwoScreensApart) {
    const auto config = configure({"a.jpg"});
    parvolin_test::tables state;
    // Left to right: both bits clear, odd only, even only, both set.
    state.cells->at(0, 0).bitmap[0][0] = 0b00110000;
    // Read from the top bit down, the two bytes pair up as 00, 01, 10 and 11. A set bit in screen
    // 0 takes 170 off white and a set bit in screen 1 takes 85, which gives 255, 170, 85 and 0.
    state.cells->at(0, 0).bitmap[1][0] = 0b01010000;
    parvolin::rgb_picture view(config.width(), config.height());
    parvolin::draw_preview(config, *state.cells, state.work, parvolin::preview_mode::bitmap_contents, view);
    EXPECT_EQ(colour_at(view, 0, 0), (rgb{255, 255, 255}));
    EXPECT_EQ(colour_at(view, 1, 0), (rgb{170, 170, 170}));
    EXPECT_EQ(colour_at(view, 2, 0), (rgb{85, 85, 85}));
    EXPECT_EQ(colour_at(view, 3, 0), (rgb{0, 0, 0}));
}

TEST(Preview, TitlesInTheirCycle) {
    const std::vector<std::string> titles = {"Even VRAM",  "Odd VRAM",        "Even bitmap",
                                             "Odd bitmap", "Bitmap contents", "Average VRAM"};
    parvolin::preview_mode mode = parvolin::preview_mode::even_vram;
    // Eight presses go past the six modes, so presses 6 and 7 check that the cycle wraps to "Even
    // VRAM" and "Odd VRAM".
    for (int press = 0; press < 8; ++press) {
        EXPECT_EQ(parvolin::preview_title(mode), titles[static_cast<std::size_t>(press % 6)]);
        mode = parvolin::next_preview_mode(mode);
    }
}

// What the conversion tells its observer, in order.
struct observer_log : parvolin::conversion_observer {
    // All three callbacks append to one list, so the order between texts and picture updates is
    // checked too. The first word of an entry tells which callback made it.
    std::vector<std::string> events;
    void status(std::string_view text) override { events.push_back("status " + std::string(text)); }
    void print(std::string_view text) override { events.push_back("print " + std::string(text)); }
    // Records just the range of lines. What the picture holds is compared separately after the
    // conversion.
    void lines_changed(const parvolin::rgb_picture&, int first, int count) override {
        events.push_back("lines " + std::to_string(first) + " " + std::to_string(count));
    }
};

// Builds the log that convert() must produce for a configuration. The texts are compared character
// for character, including the trailing comma and blank of the print pieces.
std::vector<std::string> expected_events(const parvolin::conversion_request& config) {
    std::vector<std::string> events = {"status Color matching..."};
    for (int row = parvolin::used_cell_rows(config) - 1; row >= 0; --row) {
        events.push_back("lines " + std::to_string(row * config.cell_height) + " " +
                         std::to_string(config.cell_height));
    }
    events.insert(events.end(), {"print Mapped, ", "status F-S dithering...", "print dithered, "});
    if (!config.fixed) events.insert(events.end(), {"status VRAM reordering...", "print ordered, "});
    // The closing update covers the full height in one call, whatever strips were reported before.
    events.insert(events.end(), {"status Conversion finished", "lines 0 " + std::to_string(config.height())});
    return events;
}

// Blocks of palette colours and greys: quick to match, and enough contrast
// that dithering and reordering have work to do.
parvolin::source_picture blocks(const parvolin::conversion_request& config) {
    parvolin::source_picture picture(static_cast<std::uint32_t>(config.width()),
                                     static_cast<std::uint32_t>(config.height()));
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            // The upper two channels switch between 0 and 200 every 16 columns and every 16 rows,
            // and the low byte is a diagonal ramp. Pixel (16, 0) becomes 200 << 16 plus 16, which
            // is 0xC80010.
            picture.pixels[y * picture.width + x] =
                ((x / 16) % 2 * 200u << 16) + ((y / 16) % 2 * 200u << 8) + (x + y) % 256;
        }
    }
    return picture;
}

// Runs the converter once, then repeats its work with the free functions on separate tables, and
// expects the same raster, cells and picture from both.
TEST(Converter, ScalesAndConvertsWithTheStepsTheirTextsAndTheShownPictureInOrder) {
    struct conversion_case {
        std::vector<std::string> switches;
        bool reordered;
    };
    const conversion_case cases[] = {
        {{"-a4", "a.jpg"}, true}, {{"-v", "-c1,6,2,5", "a.jpg"}, false},  // fixed colours are never reordered
    };
    for (const conversion_case& row : cases) {
        SCOPED_TRACE(row.switches[0]);
        const auto config = configure(row.switches);
        const parvolin::source_picture picture = blocks(config);
        parvolin::converter conversion(config);
        observer_log log;
        // The picture has the size of the output and the selection starts at its corner with the
        // full width, hence the 100% in the expected text. The same log goes to both calls, so the
        // scaling text must come first.
        conversion.scale(picture, {0, 0, config.width()}, log);
        conversion.convert(log);
        std::vector<std::string> expected = {"print Selection: 0.." + std::to_string(config.width() - 1) + " x 0.." +
                                             std::to_string(config.height() - 1) + "\nScaling: 100% to " +
                                             std::to_string(config.width()) + " x " + std::to_string(config.height()) +
                                             "\n"};
        const std::vector<std::string> steps = expected_events(config);
        expected.insert(expected.end(), steps.begin(), steps.end());
        EXPECT_EQ(log.events, expected);
        // Checked against the table's own flag, because expected_events takes its decision from
        // config.fixed and would follow a wrong value there.
        EXPECT_EQ(std::find(log.events.begin(), log.events.end(), "status VRAM reordering...") != log.events.end(),
                  row.reordered);

        // The same steps taken one by one over tables of the test's own.
        parvolin_test::tables expected_state;
        parvolin::rgb_picture expected_view(config.width(), config.height());
        // The steps must run in this order: scaling fills the raster, matching and dithering work
        // from it, and reordering takes the cells and work tables they leave.
        parvolin::scale_selection(config, picture, {0, 0, config.width()}, *expected_state.raster,
                                  *expected_state.cells, expected_view);
        parvolin::match_picture(config, *expected_state.raster, *expected_state.cells, expected_state.work,
                                expected_view, {});
        parvolin::dither_picture(config, *expected_state.raster, *expected_state.cells, expected_state.work,
                                 expected_view);
        // reorder_vram is given no picture, so expected_view still holds the dithered result when
        // it is compared below.
        if (row.reordered) parvolin::reorder_vram(config, *expected_state.cells, expected_state.work);
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole raster.
        EXPECT_TRUE(conversion.raster().elements == expected_state.raster->elements);
        for (int cell_row = 0; cell_row < parvolin::used_cell_rows(config); ++cell_row) {
            for (int col = 0; col < parvolin::used_cell_columns(config); ++col) {
                const parvolin::cell& got = conversion.cells().at(cell_row, col);
                const parvolin::cell& want = expected_state.cells->at(cell_row, col);
                ASSERT_EQ(got.attr, want.attr) << cell_row << "," << col;
                ASSERT_EQ(got.bitmap, want.bitmap) << cell_row << "," << col;
            }
        }
        EXPECT_TRUE(conversion.shown() == expected_view) << "the dithered picture is shown";

        // Must follow the comparison above, since the preview overwrites the picture shown.
        conversion.draw_preview(parvolin::preview_mode::average_vram);
        parvolin::draw_preview(config, *expected_state.cells, expected_state.work, parvolin::preview_mode::average_vram,
                               expected_view);
        EXPECT_TRUE(conversion.shown() == expected_view) << "the preview is drawn into the picture shown";
    }
}

TEST(Converter, ClearsTheCellsOfTheLastPictureWhenTheNextIsScaled) {
    const auto config = configure({"a.jpg"});
    parvolin::converter conversion(config);
    parvolin::conversion_observer quiet;
    conversion.scale(blocks(config), {0, 0, 256}, quiet);
    conversion.convert(quiet);
    // Without a nonzero attribute left by the first conversion, the check for zero after the
    // second scaling would prove nothing.
    ASSERT_NE(conversion.cells().at(0, 0).attr[0], 0);
    parvolin::source_picture black(300, 300);
    // convert() is not called again, so the zero attribute and the black pixel below must come
    // from scale() itself.
    conversion.scale(black, {0, 0, 300}, quiet);
    EXPECT_EQ(conversion.cells().at(0, 0).attr[0], 0);
    EXPECT_EQ(conversion.shown().at(10, 10), rgb{});
}

}  // namespace
