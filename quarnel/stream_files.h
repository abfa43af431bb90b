#pragma once
// "stream.bin" and "stream.tap", appended frame by frame. A frame goes into
// both files or into neither: when a write fails (a full disk), what the
// frame had already added is cut off again, so both files still end with
// the last complete frame. A run holds both files locked (flock) from
// before it looks at them until it ends, so that two runs in one folder
// never mix their frames: the second is refused.

#include <span>
#include <string>

#include "common/unique_file.h"

namespace quarnel {

inline constexpr const char* stream_bin_name = "stream.bin";
inline constexpr const char* stream_tap_name = "stream.tap";

class stream_files {
public:
    // Locks the files that exist already, before anything looks at them;
    // throws `error` when another run holds one.
    void claim();

    // Opens both for appending (those claim() has not), "stream.bin" first;
    // throws `error` when either cannot be opened, or is held by another run.
    void open();

    // Throws `error` naming the file and the reason when a write fails.
    void append_frame(std::span<const std::uint8_t> bin_record, std::span<const std::uint8_t> tap_record);

    // Throws `error` when the last bytes cannot be written.
    void close();

private:
    common::unique_file bin_;
    common::unique_file tap_;
};

}  // namespace quarnel
