#pragma once
// parvolin's output file ("parvolin.tap", "parvolin.vic"): the pictures one
// after the other, each its odd screen and then its even screen, every
// screen in its machine's own layout (zx_screen, c64_screen).
//   ZX Spectrum: a TAP image, each screen a CODE file named "Parvolin" and
//     SCREEN$, loading into the display memory at 16384, its length that of
//     a screen of the picture's cell height;
//   C-64: the raw screens back to back, no header, no checksum.
// Nothing in a C-64 file tells its cell height: a reader is given it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/fault.h"
#include "formats/machine.h"
#include "formats/screen_pair.h"
#include "tape/tap_reader.h"
#include "tape/tape.h"

namespace formats::parvolin_file {

// A picture's two screens in the order the file holds them: odd, then even.
std::array<std::span<const std::uint8_t>, 2> in_file_order(const screen_pair& picture);

// The CODE header of a ZX Spectrum screen of cells `cell_height` lines
// high, one of the heights the machine takes.
tape::tape_header zx_screen_header(int cell_height);

// Everything one picture adds to the file. Throws std::invalid_argument
// when a screen is not one of `target`'s screens of the pair's cell height.
std::vector<std::uint8_t> encode_picture(const machine& target, const screen_pair& picture);

// The bytes encode_picture gives for a picture of cells `cell_height` lines
// high.
std::size_t picture_size(const machine& target, int cell_height);

// Every C-64 screen, of any cell height, is 8000 bitmap bytes and 8000 /
// cell height colour bytes: a file of whole screens is a whole number of
// thousands of bytes.
inline constexpr std::size_t c64_screen_unit = 1000;
static_assert(c64.screen_size(8) % c64_screen_unit == 0 && c64.screen_size(4) % c64_screen_unit == 0 &&
              c64.screen_size(2) % c64_screen_unit == 0 && c64.screen_size(1) % c64_screen_unit == 0);

struct contents {
    std::vector<screen_pair> pictures;  // spans into the bytes read
    std::vector<fault> faults;          // "picture N", or empty for the whole file
};

// The cell height of the screen a CODE header announces, or nothing when
// the header is not one of a screen of this file.
std::optional<int> zx_screen_cell_height(const tape::code_header& header);

// A ZX Spectrum screen as a reader of the tape found it.
struct found_screen {
    std::span<const std::uint8_t> bytes;
    int cell_height = 8;
};

// The screens of a tape in the order they stand on it, paired into its
// pictures. A screen too damaged to show is there as nothing: it costs its
// own picture alone (the reader names it with its block) and the pairs
// after it stay in step. A last picture without its even screen, and one
// whose screens have different cell heights, are faults.
contents pair_zx_screens(std::span<const std::optional<found_screen>> screens);

// The pictures of a C-64 file of screens with cells `cell_height` lines
// high; bytes after the last whole picture are a fault, and so is a file
// with nothing in it.
contents read_c64(std::span<const std::uint8_t> file, int cell_height);

}  // namespace formats::parvolin_file
