#pragma once
// Reading an input file whole, within a stated limit: a device or pipe that
// never ends (/dev/zero) is refused once the limit is passed, and a file
// larger than it before anything is read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"

namespace scrview {

// A stream file of 100,000 frames, or 9,000 pictures of the finest cells.
inline constexpr std::size_t input_limit = std::size_t{256} << 20;
inline constexpr const char* input_limit_text = "256 MiB";

// The whole file, or why it cannot be had.
common::result<std::vector<std::uint8_t>> read_input(const std::string& path, std::size_t limit = input_limit);

}  // namespace scrview
