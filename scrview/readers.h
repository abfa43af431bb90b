#pragma once
// Readers of the files the converters write. Each checks what it reads and
// collects what is wrong with the block, picture or frame it belongs to;
// everything sound is handed on, also what lies after a fault.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/fault.h"
#include "formats/screen_pair.h"
#include "formats/stream_record.h"

namespace scrview {

enum class file_kind {
    tap,         // TAP image: screens loading into display memory, stream frames
    stream_bin,  // raw stream records
    c64_raw,     // raw C-64 screens, the odd one of each picture first
};

// A frame's samples and attributes; the name block of a raw record is left
// out, as a tape block has none.
using stream_frame = formats::stream_record::frame;

using problem = formats::fault;

struct reading {
    std::vector<formats::screen_pair> zx_pictures;
    std::vector<formats::screen_pair> c64_pictures;
    std::vector<stream_frame> frames;
    std::vector<problem> problems;
    // Runs of blocks that are neither pictures nor stream frames (a loader,
    // a program, a viewer), one line each; passed over without a fault.
    std::vector<problem> skipped;
};

// The kind a file's content and size fit, if any. A TAP file is known by
// its blocks, whatever comes first; C-64 files fit only by their size, for
// the attribute height given.
std::optional<file_kind> detect_kind(std::span<const std::uint8_t> file, int c64_attr_height);

// The reader of `kind`; C-64 screens are read with the attribute height given.
reading read_as(file_kind kind, std::span<const std::uint8_t> file, int c64_attr_height);

reading read_tap_file(std::span<const std::uint8_t> file);
reading read_stream_bin(std::span<const std::uint8_t> file);
reading read_c64_raw(std::span<const std::uint8_t> file, int attr_height);

}  // namespace scrview
