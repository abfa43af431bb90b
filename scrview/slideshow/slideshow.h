#pragma once
// A tape that shows parvolin's pictures by itself: after LOAD "" a BASIC
// loader brings in the Z80 viewer, which loads the pictures one by one and
// alternates each picture's two screens every frame on the 128K models (on
// a 48K it shows the even screen). Pictures of 4-line and 2-line cells have
// their colours rewritten while the beam draws them (multicolour.asm). Any key
// steps to the next picture.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/screen_pair.h"

namespace scrview {

// Whether the viewer shows pictures of `cell_height`-line cells (8, 4 and
// 2), and why it leaves out the others (cells of 1 line): the words that
// follow "left out of the slideshow, ".
bool slideshow_shows(int cell_height);
std::string slideshow_left_out_reason();
// The cell heights it shows, for messages: "8, 4 or 2 lines".
std::string slideshow_heights();
// The viewer counts the pictures in 16 bits.
inline constexpr std::size_t slideshow_most_pictures = 0xFFFF;

struct slideshow_tape {
    std::vector<std::uint8_t> bytes;    // the TAP file; empty when no picture went on it
    std::size_t pictures = 0;           // how many it shows
    std::vector<std::size_t> left_out;  // the pictures whose cells it cannot show
    bool too_many = false;              // more than slideshow_most_pictures fit: no tape
};

// The tape for the pictures of one file, in their order.
slideshow_tape make_slideshow(std::span<const formats::screen_pair> pictures);

}  // namespace scrview
