// The player tape as a tape: the loader, the player with what the builder
// patches in, and the frames as quarnel writes them, read back with our
// own reader. What the machine makes of it is the emulator tests' business.

#include <gtest/gtest.h>

#include <bit>
#include <numeric>

#include "formats/stream_record.h"
#include "formats/zx_screen.h"
#include "render/stream_screen.h"
#include "scrview/player/player.h"
#include "scrview/player/player_code.h"
#include "tape/tap_reader.h"
#include "tests/scrview/loader_tape.h"

namespace {

namespace stream = formats::stream_record;

// Frames whose bytes tell them apart: frame f counts up from f.
struct frame_set {
    std::vector<std::vector<std::uint8_t>> samples;
    std::vector<std::vector<std::uint8_t>> attributes;
    std::vector<formats::stream_record::frame> frames;

    explicit frame_set(std::size_t count) {
        for (std::size_t f = 0; f < count; ++f) {
            samples.emplace_back(stream::sample_size);
            std::iota(samples.back().begin(), samples.back().end(), static_cast<std::uint8_t>(f));
            attributes.emplace_back(stream::attribute_size);
            std::iota(attributes.back().begin(), attributes.back().end(), static_cast<std::uint8_t>(f + 100));
        }
        for (std::size_t f = 0; f < count; ++f)
            frames.push_back({.attributes = attributes[f], .samples = samples[f], .name_block = {}});
    }
};

std::size_t offset(std::uint16_t address) { return static_cast<std::size_t>(address - scrview::player::player_start); }

TEST(PlayerTape, LoaderPlayerThenEveryFrameAsQuarnelWritesIt) {
    const frame_set set(3);
    const scrview::player_tape tape = scrview::make_player(set.frames, 7);
    EXPECT_FALSE(tape.too_many);
    const tape::tap_contents read = tape::read_tap(tape.bytes);
    ASSERT_NO_FATAL_FAILURE(test_support::expect_loader_then_code(read, 4u + 2 * 3, scrview::player::player_start));
    // ... RANDOMIZE USR 32768: PAUSE 0, so that the last frame stays whole
    // until a key: the line ends ": PAUSE 0" and its number's five bytes.
    const auto line = read.blocks[1].contents;
    const std::vector<std::uint8_t> pause_end = {':', 0xF2, '0', 0x0E, 0, 0, 0, 0, 0, 0x0D};
    ASSERT_GE(line.size(), pause_end.size());
    EXPECT_TRUE(std::equal(pause_end.begin(), pause_end.end(), line.end() - static_cast<long>(pause_end.size())));

    const auto code = read.blocks[3].contents;
    ASSERT_EQ(code.size(), offset(scrview::player::code_end));
    EXPECT_EQ(code[offset(scrview::player::frame_count)] | code[offset(scrview::player::frame_count) + 1] << 8, 3);
    EXPECT_EQ(code[offset(scrview::player::pace)], 7);
    const std::vector<std::uint8_t> tables = scrview::player_tables();
    ASSERT_EQ(tables.size(), 1024u);
    EXPECT_EQ(scrview::player::tables % 256, 0) << "B holds a table's page";
    EXPECT_TRUE(
        std::equal(tables.begin(), tables.end(), code.begin() + static_cast<long>(offset(scrview::player::tables))));
    for (std::size_t i = 0; i < offset(scrview::player::tables); ++i) {
        if (i == offset(scrview::player::frame_count) || i == offset(scrview::player::frame_count) + 1 ||
            i == offset(scrview::player::pace)) {
            continue;
        }
        ASSERT_EQ(code[i], scrview::player::code[i]) << "byte " << i;
    }

    // Each frame's header and data block are quarnel's, byte for byte.
    std::size_t at = read.blocks[4].offset;
    for (std::size_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f + 1);
        const std::vector<std::uint8_t> pair =
            stream::encode_tap_pair({set.frames[f].attributes, set.frames[f].samples, {}});
        ASSERT_LE(at + pair.size(), tape.bytes.size());
        EXPECT_TRUE(std::equal(pair.begin(), pair.end(), tape.bytes.begin() + static_cast<long>(at)));
        EXPECT_EQ(read.blocks[5 + 2 * f].contents.size(), scrview::player::frame_bytes);
        at += pair.size();
    }
    EXPECT_EQ(at, tape.bytes.size());
}

// The player's tables hold what the screen file of a frame holds: sample
// byte b at (row s, byte j) shows as table r's byte b on pixel row 4s + r,
// display column 31 - j. A frame holding every byte value checks them all.
TEST(PlayerTape, TablesDrawWhatTheScreenFileHolds) {
    std::vector<std::uint8_t> samples(stream::sample_size);
    std::iota(samples.begin(), samples.end(), std::uint8_t{0});
    const std::vector<std::uint8_t> attributes(stream::attribute_size, 0x47);
    const std::vector<std::uint8_t> screen = render::stream_frame_screen(samples, attributes);
    const std::vector<std::uint8_t> tables = scrview::player_tables();
    for (int s = 0; s < stream::sample_rows; ++s) {
        for (int j = 0; j < stream::sample_columns / 2; ++j) {
            const std::uint8_t pair = samples[static_cast<std::size_t>(s * 32 + j)];
            for (int r = 0; r < render::sample_pixels; ++r) {
                const std::size_t shown = formats::zx_screen::row_offset(4 * s + r) + static_cast<std::size_t>(31 - j);
                ASSERT_EQ(tables[static_cast<std::size_t>(r * 256 + pair)], screen[shown])
                    << "sample row " << s << ", byte " << j << ", pixel row " << r;
            }
        }
    }
    // Level L inks L of a square's sixteen pixels.
    for (int level = 0; level < render::sample_levels; ++level) {
        int ink = 0;
        for (int r = 0; r < render::sample_pixels; ++r) ink += std::popcount(render::sample_pattern_row(level, r));
        EXPECT_EQ(ink, level);
    }
}

TEST(PlayerTape, NoTapeWithoutFramesOrWithMoreThanThePlayerCounts) {
    EXPECT_TRUE(scrview::make_player({}, 4).bytes.empty());
    const frame_set set(1);
    const std::vector<formats::stream_record::frame> many(scrview::player_most_frames + 1, set.frames[0]);
    const scrview::player_tape tape = scrview::make_player(many, 4);
    EXPECT_TRUE(tape.too_many);
    EXPECT_TRUE(tape.bytes.empty());
    EXPECT_THROW(scrview::make_player(set.frames, 0), std::invalid_argument);
    EXPECT_THROW(scrview::make_player(set.frames, 256), std::invalid_argument);
}

}  // namespace
