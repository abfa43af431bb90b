// The stream frame in both files: record and tape block written and read
// back, the sample order, and the tape header.

#include <gtest/gtest.h>

#include <numeric>

#include "formats/stream_record.h"
#include "tape/tap_reader.h"

namespace {

namespace stream = formats::stream_record;

// Sends one frame through both of its carriers, the fixed-size record and the tape block pair, and
// checks what the readers return and refuse. The record holds attributes, name block and samples
// in that order; the tape data holds samples, then attributes, and no name. `parts` owns the three
// buffers and `view()` lends them out, so it has to outlive the frame taken from it.
struct parts {
    std::vector<std::uint8_t> attributes = std::vector<std::uint8_t>(768);
    std::vector<std::uint8_t> samples = std::vector<std::uint8_t>(1536);
    std::vector<std::uint8_t> name = std::vector<std::uint8_t>(256);

    parts() {
        std::iota(attributes.begin(), attributes.end(), std::uint8_t{3});
        std::iota(samples.begin(), samples.end(), std::uint8_t{200});
        const std::string file = "00000042.png";
        std::copy(file.begin(), file.end(), name.begin());
    }
    stream::frame view() const { return {attributes, samples, name}; }
};

TEST(StreamRecord, SizesAndAddress) {
    EXPECT_EQ(stream::record_size, 2560u);
    EXPECT_EQ(stream::tap_data_size, 2304u);
    // 2304 data bytes and 25 of tape framing for the header and data blocks.
    EXPECT_EQ(stream::tap_pair_size, 2329u);
    EXPECT_EQ(stream::load_address, 32768);
}

TEST(StreamRecord, SamplePairsRunFromTheRightEdgeOfEachRow) {
    EXPECT_EQ(stream::sample_byte(0, 62), 0u);
    EXPECT_EQ(stream::sample_byte(0, 63), 0u);
    // A row is 64 samples in 32 bytes, two to a byte, with the bytes running right to left:
    // columns 62 and 63 share byte 0, and column 0 falls in byte 31. Row 47 then ends at 47 * 32 +
    // 31 = 1535.
    EXPECT_EQ(stream::sample_byte(0, 0), 31u);
    EXPECT_EQ(stream::sample_byte(1, 63), 32u);
    EXPECT_EQ(stream::sample_byte(47, 0), 1535u);
    EXPECT_EQ(stream::pack_sample_pair(255, 0), 0xF0);
    // Each level keeps its high four bits, the first one in the high nibble: 0x9F gives 9 and 0x3C
    // gives 3.
    EXPECT_EQ(stream::pack_sample_pair(0x9F, 0x3C), 0x93);
    std::vector<std::uint8_t> samples(1536);
    samples[31] = 0xA5;
    EXPECT_EQ(stream::sample_level(samples, 0, 0), 10);
    EXPECT_EQ(stream::sample_level(samples, 0, 1), 5);
}

TEST(StreamRecord, RecordWrittenAndReadBack) {
    const parts frame;
    const std::vector<std::uint8_t> record = stream::encode_record(frame.view());
    ASSERT_EQ(record.size(), 2560u);
    EXPECT_EQ(record[0], 3);
    // The name block starts after the 768 attributes and takes 256 bytes, which puts the samples
    // at 1024.
    EXPECT_EQ(record[768], '0');
    EXPECT_EQ(record[1024], 200);
    const auto back = stream::decode_record(record);
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::ranges::equal(back->attributes, frame.attributes));
    EXPECT_TRUE(std::ranges::equal(back->samples, frame.samples));
    EXPECT_TRUE(std::ranges::equal(back->name_block, frame.name));

    std::vector<std::uint8_t> damaged = record;
    // The bytes behind the name must stay zero, so one stray value refuses the whole record.
    damaged[768 + 200] = 1;  // a byte after the name's end
    EXPECT_FALSE(stream::decode_record(damaged));
    damaged = record;
    damaged.pop_back();
    EXPECT_FALSE(stream::decode_record(damaged));
}

TEST(StreamRecord, NameBlocks) {
    struct row {
        std::string text;
        bool valid;
    };
    const row rows[] = {{"00000001.png", true}, {"x.png", true}, {".png", false}, {"", false}, {"frame.jpg", false}};
    for (const row& r : rows) {
        std::vector<std::uint8_t> block(256);
        std::copy(r.text.begin(), r.text.end(), block.begin());
        EXPECT_EQ(stream::is_name_block(block), r.valid) << r.text;
    }
    // With no zero byte in the block the name has no end.
    const std::vector<std::uint8_t> no_end(256, 'a');
    EXPECT_FALSE(stream::is_name_block(no_end));
}

TEST(StreamRecord, TapeBlockPairLoadsSamplesThenAttributes) {
    const parts frame;
    const std::vector<std::uint8_t> pair = stream::encode_tap_pair(frame.view());
    ASSERT_EQ(pair.size(), 2329u);
    const tape::tap_contents tap = tape::read_tap(pair);
    ASSERT_TRUE(tap.end.ok());
    ASSERT_EQ(tap.blocks.size(), 2u);
    EXPECT_TRUE(tap.blocks[0].checksum_ok);
    EXPECT_TRUE(tap.blocks[1].checksum_ok);
    const auto header = tape::read_code_header(tap.blocks[0]);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->name, "Quarnel   ");
    EXPECT_EQ(header->data_length, 2304);
    EXPECT_EQ(header->start_address, 32768);
    EXPECT_EQ(header->parameter, 32768);
    const auto back = stream::decode_tap_data(tap.blocks[1].contents);
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::ranges::equal(back->samples, frame.samples));
    EXPECT_TRUE(std::ranges::equal(back->attributes, frame.attributes));
    // The parts count up from 200 and from 3, so the first byte at each offset tells which part
    // lies there.
    EXPECT_EQ(tap.blocks[1].contents[0], 200);
    EXPECT_EQ(tap.blocks[1].contents[1536], 3);
    EXPECT_FALSE(stream::decode_tap_data(tap.blocks[1].contents.first(2303)));
}

TEST(StreamRecord, PartsOfTheWrongSizeAreRefused) {
    parts frame;
    // Only the samples are a byte short, and both writers must notice it.
    frame.samples.pop_back();
    EXPECT_THROW(stream::encode_record(frame.view()), std::invalid_argument);
    EXPECT_THROW(stream::encode_tap_pair(frame.view()), std::invalid_argument);
}

}  // namespace
