// The screen file: both machines' memory layouts, the order of the screens
// and the checked writing.

#include <gtest/gtest.h>

#include "formats/parvolin_file.h"
#include "parvolin/output/screen_file.h"
#include "tape/tape.h"
#include "tests/parvolin/parvolin_support.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tap_listing.h"

namespace {

using parvolin_test::captured_output;
using parvolin_test::configure;
using parvolin_test::read_line;

// Checks how the two screens of a picture become bytes and how those bytes reach the output file.
// The tests turn switches into a checked request, put bytes into a cell table on the heap and hand
// both to screen_bytes for one screen, encode_screens for the pair or write_screens for a file.
// The layout tests compare against offsets worked out here. The file tests open, write and close
// in that order, and the failing ones expect a fatal_error with a fixed message.
std::vector<std::string> with_file(std::vector<std::string> switches) {
    switches.push_back("a.jpg");
    return switches;
}

// The cast keeps the sum modulo 256: marker(191, 31, 1) is 1337 + 403 + 101 + 23 = 1864, stored as
// 72. Without y >> 3, going 13 lines down and 7 columns left would give the same value, since 13 *
// 7 equals 7 * 13.
std::uint8_t marker(int y, int column, int screen) {
    return static_cast<std::uint8_t>(y * 7 + column * 13 + screen * 101 + (y >> 3));
}

// The added 1 gives the first cell of screen 0 the value 1, so it differs from a zero byte.
std::uint8_t attr_marker(int row, int column, int screen) {
    return static_cast<std::uint8_t>(row * 3 + column * 5 + screen * 77 + 1);
}

// Every bitmap byte and attribute byte of the picture set to a value
// derived from where it belongs.
void mark_cells(const parvolin::conversion_request& config, parvolin::cell_table& cells) {
    for (int y = 0; y < config.height(); ++y) {
        for (int column = 0; column < config.width() / 8; ++column) {
            auto& target = cells.at(y / config.cell_height, column);
            for (int screen = 0; screen < 2; ++screen) {
                target.bitmap[static_cast<std::size_t>(screen)][static_cast<std::size_t>(y % config.cell_height)] =
                    marker(y, column, screen);
                // Written again for each line of the cell, with the same value, because it depends
                // on the cell row and not on y.
                target.attr[static_cast<std::size_t>(screen)] = attr_marker(y / config.cell_height, column, screen);
            }
        }
    }
}

TEST(ScreenLayout, ZxDisplayFileOrderThenAttributes) {
    for (int cell_height : {1, 2, 4, 8}) {
        SCOPED_TRACE(cell_height);
        const auto config = configure({"-a" + std::to_string(cell_height), "a.jpg"});
        auto cells = std::make_unique<parvolin::cell_table>();
        mark_cells(config, *cells);
        for (int screen = 0; screen < 2; ++screen) {
            const auto bytes = parvolin::screen_bytes(config.target, config.cell_height, *cells,
                                                      static_cast<parvolin::pair_screen>(screen));
            // The bitmap is 32 * 192 = 6144 bytes, and one attribute byte covers cell_height
            // lines: 768 for height 8, 6144 for height 1. The size is asserted first because the
            // loops below index without bounds checks.
            ASSERT_EQ(bytes.size(), 6144u + 6144u / static_cast<unsigned>(cell_height));
            for (int y = 0; y < 192; ++y) {
                for (int c = 0; c < 32; ++c) {
                    // Thirds of 64 lines come first, then the line within a character, then the
                    // character row within the third. For y = 100, c = 3 this is 2048 + 4 * 256 +
                    // 4 * 32 + 3 = 3203.
                    const int offset = 2048 * (y / 64) + 256 * (y % 8) + 32 * ((y / 8) % 8) + c;
                    ASSERT_EQ(bytes[static_cast<std::size_t>(offset)], marker(y, c, screen)) << y << ", " << c;
                }
            }
            for (int row = 0; row < 192 / cell_height; ++row) {
                for (int c = 0; c < 32; ++c) {
                    // Attributes run straight down the rows, without the interleaving of the
                    // bitmap.
                    ASSERT_EQ(bytes[static_cast<std::size_t>(6144 + 32 * row + c)], attr_marker(row, c, screen));
                }
            }
        }
    }
}

TEST(ScreenLayout, ZxPlacesOfSingleRows) {
    const auto config = configure({"a.jpg"});
    auto cells = std::make_unique<parvolin::cell_table>();
    // Offsets written out by hand, so they don't lean on the formula of the test above. The last
    // bitmap byte is y = 191, column 31: 2 * 2048 + 7 * 256 + 7 * 32 + 31 = 6143.
    const struct {
        int y, column;
        std::size_t offset;
    } rows[] = {{1, 0, 256}, {8, 0, 32}, {64, 0, 2048}, {191, 31, 6143}, {0, 0, 0}};
    for (const auto& row : rows) {
        // Removes the byte of the previous row; otherwise the count below would find more than
        // one.
        cells->clear();
        cells->at(row.y / 8, row.column).bitmap[0][static_cast<std::size_t>(row.y % 8)] = 0x5A;
        const auto bytes =
            parvolin::screen_bytes(config.target, config.cell_height, *cells, parvolin::pair_screen::even);
        EXPECT_EQ(bytes[row.offset], 0x5A) << row.y;
        // Counts over bitmap and attributes together, so a byte that lands in the right place and
        // also somewhere else is noticed.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0x5A), 1);
    }
}

TEST(ScreenLayout, C64CharacterOrderThenColourBytes) {
    for (int cell_height : {1, 2, 4, 8}) {
        SCOPED_TRACE(cell_height);
        // The switch -v selects the C64 target, with 40 columns and 200 lines.
        const auto config = configure({"-v", "-a" + std::to_string(cell_height), "a.jpg"});
        auto cells = std::make_unique<parvolin::cell_table>();
        mark_cells(config, *cells);
        for (int screen = 0; screen < 2; ++screen) {
            const auto bytes = parvolin::screen_bytes(config.target, config.cell_height, *cells,
                                                      static_cast<parvolin::pair_screen>(screen));
            // The bitmap takes 40 * 200 = 8000 bytes; the colour bytes add 1000 for height 8 and
            // up to 8000 for height 1.
            ASSERT_EQ(bytes.size(), 8000u + 8000u / static_cast<unsigned>(cell_height));
            for (int y = 0; y < 200; ++y) {
                for (int c = 0; c < 40; ++c) {
                    // The 8 bytes of a character lie together, and a character row takes 320
                    // bytes: y = 13, c = 2 gives 320 + 16 + 5 = 341.
                    const int offset = 320 * (y / 8) + 8 * c + y % 8;
                    ASSERT_EQ(bytes[static_cast<std::size_t>(offset)], marker(y, c, screen)) << y << ", " << c;
                }
            }
            for (int row = 0; row < 200 / cell_height; ++row) {
                for (int c = 0; c < 40; ++c) {
                    ASSERT_EQ(bytes[static_cast<std::size_t>(8000 + 40 * row + c)], attr_marker(row, c, screen));
                }
            }
        }
    }
    const auto config = configure({"-v", "a.jpg"});
    auto cells = std::make_unique<parvolin::cell_table>();
    cells->at(0, 1).bitmap[1][0] = 0x11;
    cells->at(0, 0).bitmap[1][1] = 0x22;
    cells->at(1, 0).bitmap[1][0] = 0x33;
    const auto bytes = parvolin::screen_bytes(config.target, config.cell_height, *cells, parvolin::pair_screen::odd);
    EXPECT_EQ(bytes[8], 0x11);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[320], 0x33);
}

TEST(ScreenFile, OddScreenFirstAndThePictureSizes) {
    // A ZX screen costs 21 bytes for the header block and 4 bytes around the data: 2 * (21 + 6912
    // + 4) = 13874 for height 8. The C64 sizes are the bare screens: 2 * 9000 = 18000.
    const struct {
        std::vector<std::string> switches;
        std::size_t size;
    } rows[] = {{{"-a8"}, 13874},       {{"-a4"}, 15410},       {{"-a2"}, 18482},       {{"-a1"}, 24626},
                {{"-v", "-a8"}, 18000}, {{"-v", "-a4"}, 20000}, {{"-v", "-a2"}, 24000}, {{"-v", "-a1"}, 32000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.switches));
        const auto config = configure(with_file(row.switches));
        auto cells = std::make_unique<parvolin::cell_table>();
        mark_cells(config, *cells);
        const auto bytes = parvolin::encode_screens(config.target, config.cell_height, *cells);
        ASSERT_EQ(bytes.size(), row.size);
        const auto odd = parvolin::screen_bytes(config.target, config.cell_height, *cells, parvolin::pair_screen::odd);
        const auto even =
            parvolin::screen_bytes(config.target, config.cell_height, *cells, parvolin::pair_screen::even);
        std::vector<std::uint8_t> expected;
        if (config.target == formats::c64) {
            expected = odd;
            expected.insert(expected.end(), even.begin(), even.end());
        } else {
            // Both screens have the same length, so one header serves both. Each call appends to
            // expected, so the call order puts the odd screen first.
            const auto header = formats::parvolin_file::zx_screen_header(config.cell_height);
            tape::append_block_pair(expected, header, odd);
            tape::append_block_pair(expected, header, even);
        }
        EXPECT_EQ(bytes, expected);
    }
}

TEST(ScreenFile, AnIndependentReaderAcceptsEveryZxBlock) {
    for (int cell_height : {1, 2, 4, 8}) {
        SCOPED_TRACE(cell_height);
        test_support::scratch_dir dir;
        // The whole command line is kept because the output name lies outside the request, and
        // config below refers into it.
        const auto line = read_line({"-a" + std::to_string(cell_height), "-o" + (dir / "shots.tap").string(), "a.jpg"});
        const auto& config = line.request;
        auto cells = std::make_unique<parvolin::cell_table>();
        mark_cells(config, *cells);
        captured_output out;
        for (int run = 0; run < 2; ++run) {  // a second run appends
            auto file = parvolin::open_output_file(config, line.out_name);
            parvolin::write_screens(config.target, config.cell_height, *cells, file.get(), out.stream());
            // Closed before the next run and before the listing, so that no bytes are left waiting
            // in a stdio buffer.
            ASSERT_TRUE(common::close_checked(file));
        }
        EXPECT_EQ(out.text(), "saved.\nsaved.\n");
        const auto listing = test_support::list_tap(dir / "shots.tap");
        ASSERT_EQ(listing.status, 0) << listing.text;
        // Two runs, two screens each, and a header and a data block for each screen.
        EXPECT_EQ(listing.blocks, 8);
        EXPECT_EQ(listing.checksums_passed, 8) << listing.text;
        EXPECT_EQ(listing.checksums_failed, 0);
        ASSERT_EQ(listing.code_files.size(), 4u);
        const std::string length = std::to_string(6144 + 6144 / cell_height);
        for (const std::string& code_file : listing.code_files) {
            // The leading space and the comma tie the number to the start address, 16384, where ZX
            // display memory begins.
            EXPECT_NE(code_file.find(" 16384, " + length), std::string::npos) << code_file;
            // The reader knows a full display file with attributes as a screen.
            EXPECT_EQ(code_file.find("SCREEN$") != std::string::npos, cell_height == 8) << code_file;
        }
    }
}

TEST(ScreenFile, AFailedWriteStopsInsteadOfReportingSaved) {
    // On Linux /dev/full opens normally and refuses writes with "no space left", so the failure
    // comes from writing and not from opening.
    const auto line = read_line({"-o/dev/full", "a.jpg"});
    const auto& config = line.request;
    auto cells = std::make_unique<parvolin::cell_table>();
    auto file = parvolin::open_output_file(config, line.out_name);
    ASSERT_TRUE(file);
    captured_output out;
    try {
        parvolin::write_screens(config.target, config.cell_height, *cells, file.get(), out.stream());
        ADD_FAILURE() << "the write to a full device went unnoticed";
    } catch (const parvolin::fatal_error& error) {
        EXPECT_EQ(error.message, "Cannot write output file");
    }
    // The word "saved." may appear only after the write has succeeded.
    EXPECT_EQ(out.text(), "");
}

// Writes one picture in a child process whose files may not grow past
// `size_limit` bytes, as on a disk that fills up halfway through the
// picture. Returns the message the write failed with, or "" when it did not.
std::string write_with_size_limit(const parvolin::command_line& line, const parvolin::cell_table& cells,
                                  std::uint64_t size_limit) {
    const parvolin::conversion_request& config = line.request;
    test_support::run_options options;
    options.file_size_limit = size_limit;
    // The limit applies to a whole process, so a child takes it and the test itself can go on
    // writing.
    const test_support::run_result run = test_support::run_in_child(
        [&] {
            try {
                auto file = parvolin::open_output_file(config, line.out_name);
                parvolin::write_screens(config.target, config.cell_height, cells, file.get(), stdout);
            } catch (const parvolin::fatal_error& error) {
                // An exception can't cross into the parent process, so the message travels through
                // stderr.
                std::fputs(error.message.c_str(), stderr);
            }
            // A caught write error still ends with 0; another status means that the child broke
            // down in some other way.
            return 0;
        },
        options);
    return run.status == 0 ? run.err : "the child failed";
}

TEST(ScreenFile, AWriteThatFailsHalfwayLeavesNoHalfPictureBehind) {
    test_support::scratch_dir dir;
    const auto line = read_line({"-o" + (dir / "shots.tap").string(), "a.jpg"});
    const auto& config = line.request;
    auto cells = std::make_unique<parvolin::cell_table>();
    mark_cells(config, *cells);
    captured_output out;
    // A failed ASSERT_TRUE in here leaves only the lambda, not the test around it.
    auto append_picture = [&] {
        auto file = parvolin::open_output_file(config, line.out_name);
        parvolin::write_screens(config.target, config.cell_height, *cells, file.get(), out.stream());
        ASSERT_TRUE(common::close_checked(file));
    };
    constexpr std::size_t picture = 13874;

    append_picture();
    // The disk fills inside the first screen, then inside the second.
    for (std::size_t room : {5000u, 13500u}) {
        SCOPED_TRACE(room);
        // The limit counts the whole file, so the picture already there is added to the room.
        EXPECT_EQ(write_with_size_limit(line, *cells, picture + room), "Cannot write output file");
        // Back to the old length: the part that was written has been taken off again.
        EXPECT_EQ(test_support::read_file(dir / "shots.tap").size(), picture);
    }
    // The next run's picture lines up with the blocks before it.
    append_picture();
    const auto listing = test_support::list_tap(dir / "shots.tap");
    // Two whole pictures of four blocks each; leftover bytes between them would put the reader out
    // of step.
    EXPECT_EQ(listing.blocks, 8) << listing.text;
    EXPECT_EQ(listing.checksums_passed, 8) << listing.text;
}

TEST(ScreenFile, AnOutputFileThatCannotBeOpenedIsFatal) {
    // Opening can create a file but not the missing folder. Reading the switches stands outside
    // the try block, so an error there isn't mistaken for the expected one.
    const auto line = read_line({"-o/nonexistent/folder/out.tap", "a.jpg"});
    const auto& config = line.request;
    try {
        parvolin::open_output_file(config, line.out_name);
        ADD_FAILURE() << "no error";
    } catch (const parvolin::fatal_error& error) {
        EXPECT_EQ(error.message, "Cannot open output file");
    }
}

}  // namespace
