#pragma once
// Readers of the files the converters write. Each checks what it reads and
// collects what is wrong with the block, picture or frame it belongs to;
// everything sound is handed on, also what lies after a fault.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace scrview {

enum class file_kind {
    tap,         // TAP image: screens loading at 16384, stream frames at 32768
    stream_bin,  // raw stream records of 2560 bytes
    c64_raw,     // raw C-64 screens, the odd one of each picture first
};

struct screen_pair {
    std::span<const std::uint8_t> even;
    std::span<const std::uint8_t> odd;
    int attr_height = 8;
};

struct stream_frame {
    std::span<const std::uint8_t> samples;     // 1536 bytes
    std::span<const std::uint8_t> attributes;  // 768 bytes
};

struct problem {
    std::string where;    // "block 7", "picture 2", "frame 12", or empty for the whole file
    std::string message;
};

struct reading {
    std::vector<screen_pair> zx_pictures;
    std::vector<screen_pair> c64_pictures;
    std::vector<stream_frame> frames;
    std::vector<problem> problems;
};

// True for a stream record's name block: a NUL-terminated frame file name
// ending in ".png", zeros after it.
bool is_name_block(std::span<const std::uint8_t> block);

// The kind a file's content and size fit, if any. C-64 files fit only by
// their size, for the attribute height given.
std::optional<file_kind> detect_kind(std::span<const std::uint8_t> file, int c64_attr_height);

// The reader of `kind`; C-64 screens are read with the attribute height given.
reading read_as(file_kind kind, std::span<const std::uint8_t> file, int c64_attr_height);

reading read_tap_file(std::span<const std::uint8_t> file);
reading read_stream_bin(std::span<const std::uint8_t> file);
reading read_c64_raw(std::span<const std::uint8_t> file, int attr_height);

}  // namespace scrview
