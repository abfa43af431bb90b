// Raw stream records: per frame the attribute bytes, a block with the
// frame's file name, then the sample bytes.

#include <string>

#include "common/messages.h"
#include "formats/stream_record.h"
#include "scrview/readers.h"

namespace scrview {
namespace {

namespace stream = formats::stream_record;

// Frames are numbered from 1 in messages, so index 0 is frame 1.
std::string frame_name(std::size_t index) {
    return common::message(common::message_id::stream_frame, {std::to_string(index + 1)});
}

}  // namespace

// Records have a fixed size, so each start is a plain multiple and a bad record costs only its own
// frame. An empty file gives neither frames nor problems.
reading read_stream_bin(std::span<const std::uint8_t> file) {
    reading result;
    const std::size_t whole = file.size() / stream::record_size;
    for (std::size_t f = 0; f < whole; ++f) {
        const auto frame = stream::decode_record(file.subspan(f * stream::record_size, stream::record_size));
        if (!frame) {
            result.problems.push_back(
                {frame_name(f), std::string(common::message_text(common::message_id::stream_no_file_name))});
            continue;
        }
        result.frames.push_back({.attributes = frame->attributes, .samples = frame->samples, .name_block = {}});
    }
    // Bytes after the last whole record are reported under the number the next frame would have:
    // two whole records and 100 bytes more give a fault for frame 3.
    if (const std::size_t rest = file.size() % stream::record_size; rest != 0) {
        result.problems.push_back(
            {frame_name(whole), common::message(common::message_id::stream_cut_short,
                                                {std::to_string(rest), std::to_string(stream::record_size)})});
    }
    return result;
}

}  // namespace scrview
