#pragma once
// "stream.bin" and "stream.tap", appended frame by frame. A frame goes into
// both files or into neither: when a write fails (a full disk), what the
// frame had already added is cut off again, so both files still end with
// the last complete frame.

#include <span>
#include <string>

#include "common/unique_file.h"

namespace quarnel {

class stream_files {
public:
    // Opens both for appending, "stream.bin" first; false when either fails.
    bool open();

    // Returns an empty string on success, else what went wrong.
    std::string append_frame(std::span<const std::uint8_t> bin_record,
                             std::span<const std::uint8_t> tap_record);

    // Returns an empty string on success, else what went wrong.
    std::string close();

private:
    common::unique_file bin_;
    common::unique_file tap_;
};

}  // namespace quarnel
