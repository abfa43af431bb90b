#pragma once
// A tape that shows parvolin's pictures by itself: after LOAD "" a BASIC
// loader brings in the Z80 viewer, which loads the pictures one by one and
// alternates each picture's two screens every frame on the 128K models (on
// a 48K it shows the even screen). Any key steps to the next picture.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scrview/readers.h"

namespace scrview {

// Only whole character cells: with smaller cells the attributes would have
// to change under the beam, line by line, which takes a cycle-exact engine.
inline constexpr int slideshow_attr_height = 8;

struct slideshow_tape {
    std::vector<std::uint8_t> bytes;  // the TAP file; empty when no tape could be made
    std::string refusal;              // why not, when not
    std::size_t pictures = 0;         // how many it shows
    std::vector<problem> skipped;     // each picture left out, and why
};

// The tape for the pictures of one file, in their order.
slideshow_tape make_slideshow(std::span<const screen_pair> pictures);

}  // namespace scrview
