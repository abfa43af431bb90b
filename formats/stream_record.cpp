/*
 * Turns one frame into either file layout and back. The encoders check the part sizes first and
 * copy the parts into a new vector, throwing on a mismatch. The decoders copy nothing: they return
 * views into the caller's bytes, which must outlive the frame, and answer unsuitable input with
 * nothing.
 */
#include "formats/stream_record.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace formats::stream_record {
namespace {

// A tape block has no name block.
void check_sizes(const frame& parts, bool with_name) {
    // The name block's size counts only when asked for, so a frame from decode_tap_data passes
    // encode_tap_data but makes encode_record throw.
    if (parts.attributes.size() != attribute_size || parts.samples.size() != sample_size ||
        (with_name && parts.name_block.size() != name_block_size)) {
        throw std::invalid_argument("a stream frame needs 768 attribute, 1536 sample and 256 name bytes");
    }
}

}  // namespace

std::vector<std::uint8_t> encode_record(const frame& parts) {
    check_sizes(parts, true);
    std::vector<std::uint8_t> record;
    record.reserve(record_size);
    record.insert(record.end(), parts.attributes.begin(), parts.attributes.end());
    record.insert(record.end(), parts.name_block.begin(), parts.name_block.end());
    record.insert(record.end(), parts.samples.begin(), parts.samples.end());
    return record;
}

std::vector<std::uint8_t> encode_tap_data(const frame& parts) {
    check_sizes(parts, false);
    std::vector<std::uint8_t> data(parts.samples.begin(), parts.samples.end());
    data.insert(data.end(), parts.attributes.begin(), parts.attributes.end());
    return data;
}

const tape::tape_header& tap_header() {
    // Built on the first call and shared by all frames, since no field depends on one; 2304 fits
    // the 16-bit length.
    static const tape::tape_header header = tape::make_code_header(tape_name, static_cast<std::uint16_t>(tap_data_size),
                                                                   load_address, tape::code_parameter);
    return header;
}

std::vector<std::uint8_t> encode_tap_pair(const frame& parts) {
    std::vector<std::uint8_t> pair;
    pair.reserve(tap_pair_size);
    tape::append_block_pair(pair, tap_header(), encode_tap_data(parts));
    return pair;
}

bool is_name_block(std::span<const std::uint8_t> block) {
    const auto end = std::find(block.begin(), block.end(), std::uint8_t{0});
    // Rejects an empty block, a leading zero and a block without a terminator.
    if (end == block.begin() || end == block.end()) return false;
    const std::string name(block.begin(), end);
    // The length test comes first so that size() - 4 cannot wrap around. "a.png" passes; ".png"
    // and "a.PNG" do not.
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".png") != 0) return false;
    return std::all_of(end, block.end(), [](std::uint8_t byte) { return byte == 0; });
}

std::optional<frame> decode_record(std::span<const std::uint8_t> record) {
    if (record.size() != record_size) return std::nullopt;
    const auto name = record.subspan(attribute_size, name_block_size);
    if (!is_name_block(name)) return std::nullopt;
    // The samples are what remains from byte 768 + 256 = 1024: 1536 bytes.
    return frame{record.first(attribute_size), record.subspan(attribute_size + name_block_size), name};
}

std::optional<frame> decode_tap_data(std::span<const std::uint8_t> data) {
    if (data.size() != tap_data_size) return std::nullopt;
    return frame{data.subspan(sample_size), data.first(sample_size), {}};
}

}  // namespace formats::stream_record
