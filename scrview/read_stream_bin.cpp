// Raw stream records: per frame 768 attribute bytes, a 256-byte block with
// the frame's file name, then 1536 sample bytes.

#include <algorithm>

#include "scrview/readers.h"
#include "scrview/screens.h"

namespace scrview {
namespace {

constexpr std::size_t name_block_size = 256;
constexpr std::size_t record_size = stream_attribute_bytes + name_block_size + stream_sample_bytes;

std::string frame_name(std::size_t index) { return "frame " + std::to_string(index + 1); }

}  // namespace

bool is_name_block(std::span<const std::uint8_t> block) {
    const auto end = std::find(block.begin(), block.end(), std::uint8_t{0});
    if (end == block.begin() || end == block.end()) return false;
    const std::string name(block.begin(), end);
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".png") != 0) return false;
    return std::all_of(end, block.end(), [](std::uint8_t byte) { return byte == 0; });
}

reading read_stream_bin(std::span<const std::uint8_t> file) {
    reading result;
    const std::size_t whole = file.size() / record_size;
    for (std::size_t f = 0; f < whole; ++f) {
        const auto record = file.subspan(f * record_size, record_size);
        if (!is_name_block(record.subspan(stream_attribute_bytes, name_block_size))) {
            result.problems.push_back({frame_name(f), "its name block holds no frame file name"});
            continue;
        }
        result.frames.push_back({record.subspan(stream_attribute_bytes + name_block_size),
                                 record.first(stream_attribute_bytes)});
    }
    if (const std::size_t rest = file.size() % record_size; rest != 0) {
        result.problems.push_back({frame_name(whole), "only " + std::to_string(rest) + " of " +
                                                          std::to_string(record_size) +
                                                          " bytes (the file is cut short)"});
    }
    return result;
}

}  // namespace scrview
