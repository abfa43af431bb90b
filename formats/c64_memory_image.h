#pragma once
// C-64 files that are a slice of memory: the load address (little-endian),
// then every byte from it up to the end of the slice, as the machine's
// loader puts them. The two-screen hires pictures are of this kind: the
// bitmaps and video matrices of both screens sit where a viewer points the
// VIC-II at them, and every byte between them is zero. Screen A is the
// even screen, B the odd one; the files differ only in their layout.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/c64_screen.h"

namespace formats::c64_memory_image {

inline constexpr std::size_t address_size = 2;
inline constexpr std::size_t matrix_size = c64_screen::colour_size(8);  // 1000

// Where the even screen (A) and the odd screen (B) lie in memory.
struct two_screen_layout {
    std::uint16_t load_address = 0;
    std::uint32_t end = 0;  // one past the last byte the file holds
    std::uint16_t bitmap_a = 0;
    std::uint16_t matrix_a = 0;
    std::uint16_t matrix_b = 0;
    std::uint16_t bitmap_b = 0;
};

constexpr std::size_t file_size(const two_screen_layout& layout) {
    return address_size + (layout.end - layout.load_address);
}

// Offset in the file of the byte the loader puts at `address`.
constexpr std::size_t file_offset(const two_screen_layout& layout, std::uint16_t address) {
    return address_size + static_cast<std::size_t>(address - layout.load_address);
}

// True when all four parts lie inside the slice and none overlaps another.
constexpr bool parts_fit(const two_screen_layout& layout) {
    struct part {
        std::uint32_t start;
        std::uint32_t size;
    };
    const part parts[] = {{layout.bitmap_a, c64_screen::bitmap_size},
                          {layout.matrix_a, matrix_size},
                          {layout.matrix_b, matrix_size},
                          {layout.bitmap_b, c64_screen::bitmap_size}};
    for (const part& a : parts) {
        if (a.start < layout.load_address || a.start + a.size > layout.end) return false;
        for (const part& b : parts) {
            if (&a != &b && a.start < b.start + b.size && b.start < a.start + a.size) return false;
        }
    }
    return true;
}

// The cell height the layouts hold: one video-matrix byte per 8 x 8 cell.
inline constexpr int cell_height = 8;

// Hires-Lace pictures (.hle): memory from 0x4000 to 0xBFFF. Screen A is
// seen through VIC bank 1 (0x4000-0x7FFF) with $D018 = $80: bitmap at the
// bank's start, video matrix at +0x2000. Screen B through bank 2
// (0x8000-0xBFFF) with $D018 = $08: video matrix at the bank's start,
// bitmap at +0x2000. The viewer only switches the bank and $D018 every
// frame; nothing is copied.
inline constexpr two_screen_layout hires_lace{
    .load_address = 0x4000,
    .end = 0xC000,
    .bitmap_a = 0x4000,
    .matrix_a = 0x6000,
    .matrix_b = 0x8000,
    .bitmap_b = 0xA000,
};
static_assert(file_size(hires_lace) == 32770 && parts_fit(hires_lace));

// Hires-Interlace pictures (.hlf): memory from 0x2000 to 0x7FFF. Screen B
// can be shown straight from VIC bank 1 (0x4000-0x7FFF) with $D018 = $18;
// bitmap A (bank 0) and its matrix (bank 1) lie in different banks, so a
// viewer moves one of them before it shows A.
inline constexpr two_screen_layout hires_interlace{
    .load_address = 0x2000,
    .end = 0x8000,
    .bitmap_a = 0x2000,
    .matrix_a = 0x4800,
    .matrix_b = 0x4400,
    .bitmap_b = 0x6000,
};
static_assert(file_size(hires_interlace) == 24578 && parts_fit(hires_interlace));

// The two raw screens (c64_screen::screen_size(8) bytes each: bitmap, then
// video matrix) laid out in memory. Throws std::invalid_argument for
// screens of any other size.
std::vector<std::uint8_t> encode(const two_screen_layout& layout, std::span<const std::uint8_t> even,
                                 std::span<const std::uint8_t> odd);

struct screens {
    std::vector<std::uint8_t> even;
    std::vector<std::uint8_t> odd;
};

// The raw screens of such a file; nothing when its size or load address is
// not the layout's.
std::optional<screens> decode(const two_screen_layout& layout, std::span<const std::uint8_t> file);

}  // namespace formats::c64_memory_image
