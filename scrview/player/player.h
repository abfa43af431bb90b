#pragma once
// A tape that plays a quarnel stream by itself: after LOAD "" a BASIC
// loader brings in the Z80 player, which loads the frames one by one with
// the ROM's tape loader and draws each as scrview renders it. On the 128K
// models it draws into the screen not on view and flips screens right
// after a frame interrupt; on a 48K it draws into the screen on view. With
// instant loading a new frame comes every `pace` frame interrupts.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/stream_record.h"

namespace scrview {

inline constexpr int player_default_pace = 4;  // 12.5 frames a second
inline constexpr int player_most_pace = 255;   // the player counts it in a byte
// The player counts the frames in 16 bits.
inline constexpr std::size_t player_most_frames = 0xFFFF;

struct player_tape {
    std::vector<std::uint8_t> bytes;  // the TAP file; empty when no frame went on it
    bool too_many = false;            // more than player_most_frames: no tape
};

// The tape for the frames of one stream, in their order: the loader, the
// player with its tables, then every frame as the block pair quarnel
// writes. `pace` is 1..player_most_pace.
player_tape make_player(std::span<const formats::stream_record::frame> frames, int pace);

// The player's four pattern tables, as it finds them at its `tables`
// address: byte 256 r + b is sample byte b's display byte on pixel row r.
std::vector<std::uint8_t> player_tables();

}  // namespace scrview
