#pragma once
// Hires-Interlace pictures (.hlf): two C-64 hires screens shown in turn,
// one per frame, as a memory image from 0x2000 to 0x7FFF: bitmap A (the
// even screen) at 0x2000, the video matrix of B (the odd screen) at 0x4400,
// that of A at 0x4800, bitmap B at 0x6000. Screen B can be shown straight
// from VIC bank 1 (0x4000-0x7FFF) with $D018 = $18; bitmap A (bank 0) and
// its matrix (bank 1) lie in different banks, so a viewer moves one of
// them before it shows A.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/c64_memory_image.h"

namespace formats::hires_interlace {

inline constexpr c64_memory_image::two_screen_layout layout{
    .load_address = 0x2000,
    .end = 0x8000,
    .bitmap_a = 0x2000,
    .matrix_a = 0x4800,
    .matrix_b = 0x4400,
    .bitmap_b = 0x6000,
};
inline constexpr std::size_t file_size = c64_memory_image::file_size(layout);
static_assert(file_size == 24578 && c64_memory_image::parts_fit(layout));

inline constexpr int attr_height = c64_memory_image::attr_height;

// The even and odd raw screens of a picture of 8-line cells as one file.
// Throws std::invalid_argument for screens of any other size.
std::vector<std::uint8_t> encode(std::span<const std::uint8_t> even, std::span<const std::uint8_t> odd);

// The raw screens of a .hlf file; nothing when its size or load address is
// not the format's.
std::optional<c64_memory_image::screens> decode(std::span<const std::uint8_t> file);

}  // namespace formats::hires_interlace
