#include "scrview/readers.h"
#include "scrview/screens.h"
#include "tape/tap_reader.h"
#include "tape/tape.h"

namespace scrview {

std::optional<file_kind> detect_kind(std::span<const std::uint8_t> file, int c64_attr_height) {
    // A TAP image of ours opens with the 19-byte header block of a CODE file.
    if (file.size() >= 4 && file[0] == 19 && file[1] == 0 && file[2] == tape::header_flag &&
        file[3] == tape::code_file_type) {
        return file_kind::tap;
    }
    if (file.size() >= 1024 && is_name_block(file.subspan(stream_attribute_bytes, 256))) return file_kind::stream_bin;
    if (!file.empty() && file.size() % (2 * c64_screen_size(c64_attr_height)) == 0) return file_kind::c64_raw;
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
