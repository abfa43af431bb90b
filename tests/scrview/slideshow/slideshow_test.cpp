// The slideshow tape as a tape: what loads in which order, read back with
// our own reader and with tzxlist. What the machine makes of it is the
// business of the emulator tests.

#include <gtest/gtest.h>

#include <numeric>

#include "formats/zx_screen.h"
#include "scrview/slideshow/slideshow.h"
#include "scrview/slideshow/viewer_code.h"
#include "tape/tap_reader.h"
#include "tests/scrview/loader_tape.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tap_listing.h"

namespace {

// Screens whose bytes tell them apart: picture p's even screen is filled
// from 2p, its odd screen from 2p + 1, each counting up.
struct picture_set {
    std::vector<std::vector<std::uint8_t>> screens;
    std::vector<formats::screen_pair> pairs;

    explicit picture_set(const std::vector<int>& cell_heights) {
        for (std::size_t p = 0; p < cell_heights.size(); ++p) {
            const std::size_t size = formats::zx_screen::screen_size(cell_heights[p]);
            for (int screen = 0; screen < 2; ++screen) {
                std::vector<std::uint8_t> bytes(size);
                const auto first = static_cast<std::uint8_t>(2 * p + static_cast<std::size_t>(screen));
                std::iota(bytes.begin(), bytes.end(), first);
                screens.push_back(std::move(bytes));
            }
        }
        for (std::size_t p = 0; p < cell_heights.size(); ++p) {
            pairs.push_back({screens[2 * p], screens[2 * p + 1], cell_heights[p]});
        }
    }
};

bool same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

TEST(SlideshowTape, LoaderViewerThenEachPicturesOddAndEvenScreen) {
    const picture_set set({8, 1, 8, 1, 8});
    const scrview::slideshow_tape show = scrview::make_slideshow(set.pairs);
    EXPECT_EQ(show.pictures, 3u);
    EXPECT_EQ(show.left_out, (std::vector<std::size_t>{1, 3}));

    const tape::tap_contents read = tape::read_tap(show.bytes);
    ASSERT_NO_FATAL_FAILURE(test_support::expect_loader_then_code(read, 4u + 2 * 3, scrview::viewer::viewer_start));
    const auto code = read.blocks[3].contents;
    ASSERT_EQ(code.size(), scrview::viewer::code.size());
    const std::size_t count_at = scrview::viewer::picture_count - scrview::viewer::viewer_start;
    EXPECT_EQ(code[count_at] | code[count_at + 1] << 8, 3);
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (i != count_at && i != count_at + 1) {
            ASSERT_EQ(code[i], scrview::viewer::code[i]) << "byte " << i;
        }
    }

    const std::size_t shown[] = {0, 2, 4};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "picture " << shown[k] + 1);
        const tape::block& odd = read.blocks[4 + 2 * k];
        const tape::block& even = read.blocks[5 + 2 * k];
        EXPECT_EQ(odd.flag, 0xFF);
        EXPECT_EQ(even.flag, 0xFF);
        EXPECT_EQ(odd.contents.size(), scrview::viewer::screen_bytes);
        EXPECT_TRUE(same(odd.contents, set.pairs[shown[k]].odd));
        EXPECT_TRUE(same(even.contents, set.pairs[shown[k]].even));
    }
}

// With a picture of 4-line or 2-line cells among them, every picture's
// screens come after a block of its cell height, and the viewer is told so.
TEST(SlideshowTape, PicturesOfFinerCellsComeWithTheirCellHeights) {
    const picture_set set({4, 8, 2, 1});
    const scrview::slideshow_tape show = scrview::make_slideshow(set.pairs);
    EXPECT_EQ(show.pictures, 3u);
    EXPECT_EQ(show.left_out, (std::vector<std::size_t>{3}));
    const tape::tap_contents read = tape::read_tap(show.bytes);
    ASSERT_TRUE(read.end.ok()) << read.end.error();
    ASSERT_EQ(read.blocks.size(), 4u + 3 * 3);
    EXPECT_EQ(read.blocks[3].contents[scrview::viewer::pictures_described - scrview::viewer::viewer_start], 1);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "picture " << k + 1);
        const tape::block& height = read.blocks[4 + 3 * k];
        ASSERT_EQ(height.contents.size(), 1u);
        EXPECT_EQ(height.contents[0], set.pairs[k].cell_height);
        EXPECT_TRUE(same(read.blocks[5 + 3 * k].contents, set.pairs[k].odd));
        EXPECT_TRUE(same(read.blocks[6 + 3 * k].contents, set.pairs[k].even));
    }
}

// The BASIC header runs line 10 and the viewer's loads where it runs, as
// an independent reader sees them.
TEST(SlideshowTape, TzxlistReadsEveryBlock) {
    const picture_set set({8, 8});
    const scrview::slideshow_tape show = scrview::make_slideshow(set.pairs);
    test_support::scratch_dir dir;
    test_support::write_file(dir / "show.tap", show.bytes);
    const auto listing = test_support::list_tap(dir / "show.tap");
    ASSERT_EQ(listing.status, 0) << listing.text;
    EXPECT_EQ(listing.blocks, 8);
    EXPECT_EQ(listing.checksums_passed, 8) << listing.text;
    EXPECT_NE(listing.text.find("Program: \"slideshow \" LINE 10"), std::string::npos) << listing.text;
    ASSERT_EQ(listing.code_files.size(), 1u) << listing.text;
    EXPECT_NE(listing.code_files[0].find("\"viewer    \" CODE  " + std::to_string(scrview::viewer::viewer_start) +
                                         ", " + std::to_string(scrview::viewer::code.size())),
              std::string::npos)
        << listing.code_files[0];
    std::size_t screens = 0;
    const std::string screen_block = "Datablock length: " + std::to_string(formats::zx_screen::screen_size(8));
    for (std::size_t at = listing.text.find(screen_block); at != std::string::npos;
         at = listing.text.find(screen_block, at + 1)) {
        ++screens;
    }
    EXPECT_EQ(screens, 4u);
}

TEST(SlideshowTape, NoTapeWithoutAPictureItShows) {
    for (const std::vector<int>& cell_heights : {std::vector<int>{}, std::vector<int>{1, 1}}) {
        const picture_set set(cell_heights);
        const scrview::slideshow_tape show = scrview::make_slideshow(set.pairs);
        EXPECT_TRUE(show.bytes.empty());
        EXPECT_EQ(show.pictures, 0u);
        EXPECT_EQ(show.left_out.size(), cell_heights.size());
        EXPECT_FALSE(show.too_many);
    }
}

// The viewer counts its pictures in 16 bits; a longer show is refused
// before anything is built (the pictures here share one pair of screens).
TEST(SlideshowTape, NoTapeForMorePicturesThanTheViewerCounts) {
    const picture_set set({8});
    const std::vector<formats::screen_pair> many(scrview::slideshow_most_pictures + 1, set.pairs[0]);
    const scrview::slideshow_tape show = scrview::make_slideshow(many);
    EXPECT_TRUE(show.too_many);
    EXPECT_TRUE(show.bytes.empty());
}

}  // namespace
