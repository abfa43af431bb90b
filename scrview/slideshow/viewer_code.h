#pragma once
// The Z80 slideshow viewer (viewer.asm), assembled by the build, and the
// addresses the tape builder needs from it.

#include <cstdint>
#include <span>

namespace scrview::viewer {

// The machine code, to be loaded at viewer_start and run there.
extern const std::span<const std::uint8_t> code;

extern const std::uint16_t viewer_start;
// A little-endian word: how many pictures follow the viewer on the tape.
extern const std::uint16_t picture_count;
// The length of every screen block the viewer loads.
extern const std::uint16_t screen_bytes;

}  // namespace scrview::viewer
