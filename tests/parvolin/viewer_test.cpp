// The result viewer's pure parts: the conversion sequence with what it
// tells a window and the progress words, and the six previews.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "parvolin/convert/conversion.h"
#include "parvolin/convert/dither.h"
#include "parvolin/convert/match.h"
#include "parvolin/convert/preview.h"
#include "parvolin/convert/reorder.h"
#include "tests/parvolin/parvolin_support.h"
#include "tests/parvolin/preview_oracle.h"

namespace {

using parvolin::rgb;
using parvolin_test::captured_output;
using parvolin_test::configure;

rgb colour_at(parvolin::display_buffer& view, int x, int y) {
    std::uint32_t word = 0;
    std::memcpy(&word, view.pixel(x, y), sizeof word);
    return {static_cast<int>(word >> 16), static_cast<int>((word >> 8) & 0xFF), static_cast<int>(word & 0xFF)};
}

// Cells with every attribute and bitmap byte drawn at random.
void scramble(const parvolin::settings& config, parvolin::cell_table& cells, unsigned seed) {
    std::mt19937 random(seed);
    for (int row = 0; row < parvolin::used_cell_rows(config); ++row) {
        for (int col = 0; col < parvolin::used_cell_columns(config); ++col) {
            parvolin::cell& target = cells.at(row, col);
            for (auto& screen : target.bitmap) {
                for (auto& line : screen) line = static_cast<std::uint8_t>(random());
            }
            // ZX: paper, ink and bright bit; C-64: any two nibbles.
            for (auto& attr : target.attr) attr = static_cast<std::uint8_t>(random() & (config.vic ? 0xFF : 0x7F));
        }
    }
}

TEST(Preview, EveryModeShowsWhatItsRowOfTheTableSays) {
    for (const auto& switches : std::vector<std::vector<std::string>>{{"-a2", "a.jpg"}, {"-v", "-a1", "a.jpg"}}) {
        SCOPED_TRACE(switches[0] + " " + switches[1]);
        const auto config = configure(switches);
        parvolin_test::tables state;
        scramble(config, *state.cells, 7);
        parvolin::display_buffer view(config.width, config.height, parvolin::rgb888_format);
        for (int mode = 0; mode < parvolin::preview_mode_count; ++mode) {
            parvolin::draw_preview(config, *state.cells, state.work, mode, view);
            int wrong = 0;
            for (int y = 0; y < config.height; ++y) {
                for (int x = 0; x < config.width; ++x) {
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
    state.cells->at(0, 0).bitmap[1][0] = 0b01010000;
    parvolin::display_buffer view(config.width, config.height, parvolin::rgb888_format);
    parvolin::draw_preview(config, *state.cells, state.work, 4, view);
    EXPECT_EQ(colour_at(view, 0, 0), (rgb{255, 255, 255}));
    EXPECT_EQ(colour_at(view, 1, 0), (rgb{170, 170, 170}));
    EXPECT_EQ(colour_at(view, 2, 0), (rgb{85, 85, 85}));
    EXPECT_EQ(colour_at(view, 3, 0), (rgb{0, 0, 0}));
}

TEST(Preview, TitlesInTheirCycle) {
    const std::vector<std::string> titles = {"Even VRAM",   "Odd VRAM",        "Even bitmap",
                                             "Odd bitmap",  "Bitmap contents", "Average VRAM"};
    int mode = 0;
    for (int press = 0; press < 8; ++press) {
        EXPECT_EQ(parvolin::preview_title(mode), titles[static_cast<std::size_t>(press % 6)]);
        mode = parvolin::next_view_mode(mode);
    }
}

// What the conversion tells the window, in order.
struct window_log {
    std::vector<std::string> events;
    parvolin::conversion_hooks hooks() {
        return {[this](const char* status) { events.push_back(std::string("title ") + status); },
                [this] { events.push_back("put"); }, [this] { events.push_back("flush"); }};
    }
};

std::vector<std::string> expected_window_traffic(int cell_rows, bool reordering) {
    std::vector<std::string> events = {"title Color matching...", "flush"};
    for (int row = cell_rows - 1; row >= 0; --row) {
        events.push_back("put");
        if (row > 0) events.push_back("flush");
    }
    events.insert(events.end(), {"title F-S dithering...", "flush"});
    if (reordering) events.insert(events.end(), {"title VRAM reordering...", "flush"});
    events.insert(events.end(), {"title Conversion finished", "put", "flush"});
    return events;
}

// Blocks of palette colours and greys: quick to match, and enough contrast
// that dithering and reordering have work to do.
void paint(const parvolin::settings& config, parvolin::work_raster& raster) {
    for (int y = 0; y < config.height; ++y) {
        for (int x = 0; x < config.width; ++x) {
            raster.at(x, y) = {(x / 16) % 2 * 200, (y / 16) % 2 * 200, (x + y) % 256};
        }
    }
}

TEST(RunConversion, StepsTitlesImageTransfersAndProgressWordsInOrder) {
    struct conversion_case {
        std::vector<std::string> switches;
        std::string progress;
    };
    const conversion_case cases[] = {
        {{"-a4", "a.jpg"}, "Mapped, dithered, ordered, "},
        {{"-c1,6,2,5", "a.jpg"}, "Mapped, dithered, "},  // fixed colours are never reordered
    };
    for (const conversion_case& row : cases) {
        SCOPED_TRACE(row.switches[0]);
        const auto config = configure(row.switches);
        parvolin_test::tables converted, expected;
        paint(config, *converted.raster);
        paint(config, *expected.raster);
        parvolin::display_buffer view(config.width, config.height, parvolin::rgb888_format);
        parvolin::display_buffer expected_view = view;

        window_log log;
        captured_output out;
        parvolin::run_conversion(config, *converted.raster, *converted.cells, converted.work, view, log.hooks(),
                                 out.stream());
        EXPECT_EQ(out.text(), row.progress);
        EXPECT_EQ(log.events, expected_window_traffic(parvolin::used_cell_rows(config), config.fixed_count == 0));

        captured_output ignored;
        parvolin::match_picture(config, *expected.raster, *expected.cells, expected.work, expected_view, {},
                                ignored.stream());
        parvolin::dither_picture(config, *expected.raster, *expected.cells, expected.work, expected_view);
        if (config.fixed_count == 0) parvolin::reorder_vram(config, *expected.cells, expected.work);
        for (int row_index = 0; row_index < parvolin::used_cell_rows(config); ++row_index) {
            for (int col = 0; col < parvolin::used_cell_columns(config); ++col) {
                const parvolin::cell& got = converted.cells->at(row_index, col);
                const parvolin::cell& want = expected.cells->at(row_index, col);
                ASSERT_EQ(got.attr, want.attr) << row_index << "," << col;
                ASSERT_EQ(got.bitmap, want.bitmap) << row_index << "," << col;
            }
        }
        EXPECT_TRUE(std::equal(view.bytes().begin(), view.bytes().end(), expected_view.bytes().begin()));
    }
}

TEST(RunConversion, RunsWithoutAWindow) {
    const auto config = configure({"-c0,7,0,7", "a.jpg"});
    parvolin_test::tables state;
    parvolin::display_buffer view(config.width, config.height, parvolin::rgb565_format);
    captured_output out;
    parvolin::run_conversion(config, *state.raster, *state.cells, state.work, view, {}, out.stream());
    EXPECT_EQ(out.text(), "Mapped, dithered, ");
}

}  // namespace
