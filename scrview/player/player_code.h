#pragma once
// The Z80 stream player (player.asm), assembled by the build, and the
// addresses the tape builder and the emulator tests need from it.

#include <cstdint>
#include <span>

namespace scrview::player {

// The machine code up to code_end, to be loaded at player_start and run there.
extern const std::span<const std::uint8_t> code;

extern const std::uint16_t player_start;
extern const std::uint16_t code_end;
// A little-endian word: how many frames follow the player on the tape.
extern const std::uint16_t frame_count;
// A byte: the frame interrupts every frame stays on view.
extern const std::uint16_t pace;
// Four pages: page r holds, for every sample byte, its display byte on the
// r-th pixel row of the samples' squares.
extern const std::uint16_t tables;
// The length of every frame's data block.
extern const std::uint16_t frame_bytes;

// Where the player starts and ends drawing a frame (the return), the port
// write that flips the screens on a 128K, its return to BASIC after the
// last frame, and its return to BASIC's error report.
extern const std::uint16_t draw_frame;
extern const std::uint16_t frame_drawn;
extern const std::uint16_t flip_out;
extern const std::uint16_t back_to_basic;
extern const std::uint16_t error_to_basic;

}  // namespace scrview::player
