#pragma once
// The two screens of one picture, shown alternately so that the eye sees
// their average: each in its machine's own layout (formats::zx_screen or
// formats::c64_screen) for cells of `cell_height` lines.

#include <cstdint>
#include <span>

namespace formats {

struct screen_pair {
    std::span<const std::uint8_t> even;
    std::span<const std::uint8_t> odd;
    int cell_height = 8;
};

}  // namespace formats
