#pragma once
// Hires-Lace pictures (.hle): two C-64 hires screens shown in turn, one
// per frame, as a memory image from 0x4000 to 0xBFFF. Screen A (the even
// screen) is seen through VIC bank 1 (0x4000-0x7FFF) with $D018 = $80:
// bitmap at the bank's start, video matrix at +0x2000. Screen B (the odd
// screen) through bank 2 (0x8000-0xBFFF) with $D018 = $08: video matrix at
// the bank's start, bitmap at +0x2000. The viewer only switches the bank
// and $D018 every frame; nothing is copied.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/c64_memory_image.h"

namespace formats::hires_lace {

inline constexpr c64_memory_image::two_screen_layout layout{
    .load_address = 0x4000,
    .end = 0xC000,
    .bitmap_a = 0x4000,
    .matrix_a = 0x6000,
    .matrix_b = 0x8000,
    .bitmap_b = 0xA000,
};
inline constexpr std::size_t file_size = c64_memory_image::file_size(layout);
static_assert(file_size == 32770 && c64_memory_image::parts_fit(layout));

inline constexpr int attr_height = c64_memory_image::attr_height;

// The even and odd raw screens of a picture of 8-line cells as one file.
// Throws std::invalid_argument for screens of any other size.
std::vector<std::uint8_t> encode(std::span<const std::uint8_t> even, std::span<const std::uint8_t> odd);

// The raw screens of a .hle file; nothing when its size or load address is
// not the format's.
std::optional<c64_memory_image::screens> decode(std::span<const std::uint8_t> file);

}  // namespace formats::hires_lace
