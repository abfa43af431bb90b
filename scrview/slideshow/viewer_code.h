#pragma once
// The Z80 slideshow viewer (viewer.asm), assembled by the build, and the
// addresses the tape builder and the emulator tests need from it.

#include <cstdint>
#include <span>

namespace scrview::viewer {

// The machine code, to be loaded at viewer_start and run there.
extern const std::span<const std::uint8_t> code;

extern const std::uint16_t viewer_start;
// A little-endian word: how many pictures follow the viewer on the tape.
extern const std::uint16_t picture_count;
// A byte: 1 when a one-byte block with the picture's cell height comes
// before each picture's screens.
extern const std::uint16_t pictures_described;
// The length of every screen block of 8-line cells the viewer loads.
extern const std::uint16_t screen_bytes;
// Where the viewer shows a picture of 4-line or 2-line cells: show_fine
// once it is loaded and compiled, fine_frame at every frame interrupt,
// fine_frame_done after the frame code; timing_class (a byte: 0 the 48K,
// 1 the 128K and +2, 2 the +2A and +3, 3 none of these) and frame_code
// (the even and the odd screen's code, two words).
extern const std::uint16_t show_fine;
extern const std::uint16_t fine_frame;
extern const std::uint16_t fine_frame_done;
extern const std::uint16_t timing_class;
extern const std::uint16_t frame_code;
// A byte the tests set for a deliberately broken engine: bit 0 one write of
// character row 12 late, bit 1 one pair of columns of row 6 not rewritten.
extern const std::uint16_t engine_fault;
// A word: the pictures still to come after the one shown. A byte: set to 1
// between frames, the viewer goes on to the next as if a key had asked.
extern const std::uint16_t pictures_left;
extern const std::uint16_t next_wanted;

}  // namespace scrview::viewer
