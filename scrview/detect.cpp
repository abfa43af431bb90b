#include <algorithm>

#include "formats/parvolin_file.h"
#include "formats/stream_record.h"
#include "scrview/readers.h"
#include "tape/tap_reader.h"
#include "tape/tape.h"

namespace scrview {

std::optional<file_kind> detect_kind(std::span<const std::uint8_t> file, int c64_attr_height) {
    // A TAP image of ours opens with the 19-byte header block of a CODE file.
    if (file.size() >= 4 && file[0] == tape::header_block_length && file[1] == 0 && file[2] == tape::header_flag &&
        file[3] == tape::code_file_type) {
        return file_kind::tap;
    }
    namespace stream = formats::stream_record;
    if (file.size() >= stream::attribute_size + stream::name_block_size &&
        stream::is_name_block(file.subspan(stream::attribute_size, stream::name_block_size))) {
        return file_kind::stream_bin;
    }
    // Other blocks in front (a loader, a program): the blocks chain by
    // their length words and at least one is a sound standard header.
    const tape::tap_contents tap = tape::read_tap(file);
    if (std::ranges::any_of(tap.blocks,
                            [](const tape::block& b) { return b.checksum_ok && tape::read_code_header(b); })) {
        return file_kind::tap;
    }
    if (!file.empty() && file.size() % formats::parvolin_file::picture_size(formats::c64, c64_attr_height) == 0) {
        return file_kind::c64_raw;
    }
    return std::nullopt;
}

reading read_as(file_kind kind, std::span<const std::uint8_t> file, int c64_attr_height) {
    switch (kind) {
    case file_kind::tap: return read_tap_file(file);
    case file_kind::stream_bin: return read_stream_bin(file);
    case file_kind::c64_raw: break;
    }
    return read_c64_raw(file, c64_attr_height);
}

}  // namespace scrview
