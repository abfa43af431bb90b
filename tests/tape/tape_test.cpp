/*
 * Pins down the bytes of TAP blocks and how they read back. The tests build blocks in memory and
 * check them in three ways: against bytes and offsets written out here, through tzxlist, and
 * through the program's own reader, which also gets cut and damaged input. They share no state,
 * and those that need a file on disk make their own scratch folder.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "tape/tap_reader.h"
#include "tape/tape.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tap_listing.h"

namespace {

// Words are stored low byte first: 0x00, 0x09 give 0x0900, which is 2304.
std::uint16_t word_at(const tape::tape_header& header, std::size_t offset) {
    return static_cast<std::uint16_t>(header[offset] | (header[offset + 1] << 8));
}

TEST(TapeHeader, LaysOutACodeHeaderBlockAndTheDataBlockStart) {
    struct case_row {
        std::string_view name;
        std::uint16_t length;
        std::uint16_t start;
    };
    // The names cover one that needs padding, one of exactly ten bytes with a byte above 0x7F, and
    // an empty one that becomes ten spaces.
    const case_row rows[] = {
        {"Quarnel", 2304, 32768},
        {"Parvolin \xAA", 6912, 16384},
        {"Parvolin \xAA", 12288, 16384},
        {"", 0, 0},
    };
    for (const case_row& row : rows) {
        SCOPED_TRACE(row.length);
        const tape::tape_header header = tape::make_code_header(row.name, row.length, row.start, 32768);
        EXPECT_EQ(word_at(header, 0), 19);
        EXPECT_EQ(header[2], 0x00);
        EXPECT_EQ(header[3], 3);
        for (std::size_t i = 0; i < tape::name_size; ++i) {
            const std::uint8_t expected = i < row.name.size() ? static_cast<std::uint8_t>(row.name[i]) : ' ';
            EXPECT_EQ(header[4 + i], expected) << "name byte " << i;
        }
        EXPECT_EQ(word_at(header, 14), row.length);
        EXPECT_EQ(word_at(header, 16), row.start);
        EXPECT_EQ(word_at(header, 18), 32768);
        // The checksum covers the flag and the contents, bytes 2 to 19; the length word before
        // them is left out.
        std::uint8_t xor_2_to_19 = 0;
        for (std::size_t i = 2; i <= 19; ++i) xor_2_to_19 ^= header[i];
        EXPECT_EQ(header[20], xor_2_to_19);
        // A block's length counts its flag and checksum besides the data: 2304 bytes give 2306,
        // and no data gives 2.
        EXPECT_EQ(word_at(header, 21), row.length + 2);
        EXPECT_EQ(header[23], 0xFF);
    }
}

TEST(TapeHeader, QuarnelHeaderBytesAreExact) {
    const tape::tape_header header = tape::make_code_header("Quarnel", 2304, 32768, 32768);
    // 2304 is stored as 0x00, 0x09. The two 32768 words, 0x00, 0x80 each, cancel out in the
    // checksum, and the type, name and length bytes XOR to 0x7A. The last three bytes already open
    // the data block: 2306 as 0x02, 0x09, then the flag 0xFF.
    const tape::tape_header expected = {19,  0,   0,    3,    'Q',  'u',  'a',  'r',  'n',  'e',  'l',  ' ',
                                        ' ', ' ', 0x00, 0x09, 0x00, 0x80, 0x00, 0x80, 0x7A, 0x02, 0x09, 0xFF};
    EXPECT_EQ(header, expected);
}

TEST(BlockPair, ChecksumMakesFlagDataAndChecksumXorToZero) {
    const tape::tape_header header = tape::make_code_header("Quarnel", 4, 32768, 32768);
    struct case_row {
        std::vector<std::uint8_t> data;
        std::uint8_t checksum;
    };
    // The checksum starts from the flag 0xFF: 0xFF ^ 1 ^ 2 ^ 4 ^ 8 = 0xF0. In the third row the
    // first data byte cancels the flag, and 0x0F ^ 0xF0 gives 0xFF.
    const case_row rows[] = {
        {{0, 0, 0, 0}, 0xFF},
        {{1, 2, 4, 8}, 0xF0},
        {{0xFF, 0x0F, 0xF0, 0x00}, 0xFF},
    };
    for (const case_row& row : rows) {
        std::vector<std::uint8_t> out;
        tape::append_block_pair(out, header, row.data);
        // The 24 header bytes include the data block's length and flag, so only the data and one
        // checksum byte are added.
        ASSERT_EQ(out.size(), row.data.size() + 25);
        EXPECT_TRUE(std::equal(header.begin(), header.end(), out.begin()));
        EXPECT_TRUE(std::equal(row.data.begin(), row.data.end(), out.begin() + 24));
        EXPECT_EQ(out.back(), row.checksum);
    }
}

TEST(BlockPair, AnIndependentReaderAcceptsEveryBlock) {
    test_support::scratch_dir dir;
    std::vector<std::uint8_t> tap;
    std::vector<std::uint8_t> data(6912);
    // The values wrap after 255, so 6912 bytes hold every byte value 27 times.
    std::iota(data.begin(), data.end(), 0);
    const auto screen = tape::make_code_header("Parvolin \xAA", 6912, 16384, 32768);
    tape::append_block_pair(tap, screen, data);
    data.resize(2304);
    tape::append_block_pair(tap, tape::make_code_header("Quarnel", 2304, 32768, 32768), data);
    test_support::write_file(dir / "pairs.tap", tap);

    const auto listing = test_support::list_tap(dir / "pairs.tap");
    ASSERT_EQ(listing.status, 0) << listing.text;
    EXPECT_EQ(listing.blocks, 4);
    EXPECT_EQ(listing.checksums_passed, 4) << listing.text;
    EXPECT_EQ(listing.checksums_failed, 0);
    ASSERT_EQ(listing.code_files.size(), 2u) << listing.text;
    // The first name contains 0xAA, whose printed form is up to tzxlist, so only the numbers are
    // looked for.
    EXPECT_NE(listing.code_files[0].find("16384"), std::string::npos) << listing.code_files[0];
    EXPECT_NE(listing.code_files[0].find("6912"), std::string::npos) << listing.code_files[0];
    EXPECT_NE(listing.code_files[1].find("\"Quarnel   \" CODE  32768, 2304"), std::string::npos)
        << listing.code_files[1];
}

// A BASIC program that runs itself, then a headerless block: tzxlist reads
// both headers' meaning and every checksum.
TEST(BlockPair, ProgramHeadersAndHeaderlessBlocksReadBackIndependently) {
    test_support::scratch_dir dir;
    // The line number 10 comes high byte first, the line length 2 low byte first; that length
    // counts the token and the closing 0x0D. All six bytes make up the length given to the header.
    const std::vector<std::uint8_t> program = {0, 10, 2, 0, 0xFB, 0x0D};  // 10 CLS
    const std::vector<std::uint8_t> code(700, 0x5A);
    std::vector<std::uint8_t> tap;
    tape::append_block_pair(tap, tape::make_program_header("Loader", 6, 10), program);
    tape::append_block(tap, tape::data_flag, code);
    // A block without data is still valid: its length is 2 and its checksum equals the flag, 0x42.
    tape::append_block(tap, 0x42, std::vector<std::uint8_t>{});
    test_support::write_file(dir / "program.tap", tap);

    const auto listing = test_support::list_tap(dir / "program.tap");
    ASSERT_EQ(listing.status, 0) << listing.text;
    EXPECT_EQ(listing.blocks, 4);
    EXPECT_EQ(listing.checksums_passed, 4) << listing.text;
    EXPECT_NE(listing.text.find("Program: \"Loader    \" LINE 10"), std::string::npos) << listing.text;
    EXPECT_NE(listing.text.find("Length: 6, includes variable length: 0"), std::string::npos) << listing.text;
    EXPECT_NE(listing.text.find("Datablock length: 700"), std::string::npos) << listing.text;

    const tape::tap_contents read = tape::read_tap(tap);
    ASSERT_EQ(read.blocks.size(), 4u);
    EXPECT_EQ(read.blocks[3].flag, 0x42);
    EXPECT_TRUE(read.blocks[3].contents.empty());
    EXPECT_TRUE(read.blocks[3].checksum_ok);
    // 65534 bytes plus flag and checksum make 65536, one more than the length word can hold.
    EXPECT_THROW(tape::append_block(tap, tape::data_flag, std::vector<std::uint8_t>(65534)), std::length_error);
}

}  // namespace

namespace {

TEST(TapReader, ReadsBackWhatWasWritten) {
    std::vector<std::uint8_t> tap;
    const std::vector<std::uint8_t> data = {1, 2, 3, 4, 5};
    tape::append_block_pair(tap, tape::make_code_header("Quarnel", 5, 32768, 32768), data);
    const tape::tap_contents read = tape::read_tap(tap);
    EXPECT_TRUE(read.end.ok()) << read.end.error();
    ASSERT_EQ(read.blocks.size(), 2u);
    EXPECT_TRUE(read.blocks[0].checksum_ok && read.blocks[1].checksum_ok);
    // Offsets point at a block's length word: the header block takes 2 + 19 bytes, so the next one
    // starts at 21.
    EXPECT_EQ(read.blocks[1].offset, 21u);
    EXPECT_EQ(read.blocks[1].flag, 0xFF);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), read.blocks[1].contents.begin(), read.blocks[1].contents.end()));
    const auto header = tape::read_code_header(read.blocks[0]);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->type, 3);
    // The name comes back with its padding, not trimmed.
    EXPECT_EQ(header->name, "Quarnel   ");
    EXPECT_EQ(header->data_length, 5);
    EXPECT_EQ(header->start_address, 32768);
    EXPECT_FALSE(tape::read_code_header(read.blocks[1]).has_value());
}

TEST(TapReader, StopsAtTheFirstBlockThatDoesNotFit) {
    std::vector<std::uint8_t> tap;
    tape::append_block_pair(tap, tape::make_code_header("Quarnel", 3, 32768, 32768),
                            std::vector<std::uint8_t>{7, 8, 9});
    struct row {
        std::vector<std::uint8_t> tail;
        std::string error;
    };
    // Two whole blocks stand before each tail, so the errors, counting from 1, name block 3. The
    // last tail announces 10 bytes, but only 0xFF, 1 and 2 follow.
    const row rows[] = {
        {{5}, "block 3: the file ends inside its length word"},
        {{1, 0, 0xFF}, "block 3: length 1 leaves no room for a flag and a checksum"},
        {{10, 0, 0xFF, 1, 2}, "block 3: length 10 but only 3 bytes are left (the file is cut short)"},
    };
    for (const row& r : rows) {
        std::vector<std::uint8_t> bytes = tap;
        bytes.insert(bytes.end(), r.tail.begin(), r.tail.end());
        const tape::tap_contents read = tape::read_tap(bytes);
        // The error ends the reading, yet the blocks before it are kept.
        EXPECT_EQ(read.blocks.size(), 2u);
        EXPECT_EQ(read.end.error(), r.error);
    }
    std::vector<std::uint8_t> damaged = tap;
    // Flipping a bit of the stored checksum leaves the lengths intact, so the block is still read
    // and only marked as bad. The expected value is worked out from the contents: 0xFF ^ 7 ^ 8 ^ 9
    // = 0xF9, while the bytes now hold 0xB9.
    damaged.back() ^= 0x40;
    const tape::tap_contents read = tape::read_tap(damaged);
    ASSERT_EQ(read.blocks.size(), 2u);
    EXPECT_FALSE(read.blocks[1].checksum_ok);
    EXPECT_EQ(read.blocks[1].expected_checksum, 0xFF ^ 7 ^ 8 ^ 9);
}

}  // namespace
