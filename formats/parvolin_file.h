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

struct contents {
    std::vector<screen_pair> pictures;  // spans into the bytes read
    std::vector<fault> faults;          // "picture N", or empty for the whole file
};

// The cell height of the screen a CODE header announces, or nothing when
// the header is not one of a screen of this file: named "Parvolin" and
// SCREEN$, loading into the display memory, as long as a screen. Another
// program's SCREEN$ (a title picture in front of ours) is not one.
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

// What a run finds in an existing file before it appends its pictures.
// Every picture it appends is two screens of one cell height, odd first:
// a file that does not end on a whole picture would pair every screen
// appended after it with the wrong one.
struct append_check {
    enum class verdict {
        whole,              // ends on a whole picture, or holds whole blocks none of which is ours
        cut,                // ends inside a picture; `whole_end` is where its whole pictures end
        not_ours,           // holds nothing of this program's for the machine
        other_cell_height,  // C-64 pictures of another cell height than the run's
    };
    verdict result = verdict::whole;
    // What was found, worded to follow the file's name: "ends inside a
    // block: the block at byte 13895 runs past the end of the file".
    std::string finding;
    std::uint64_t whole_end = 0;
    int file_cell_height = 0;  // other_cell_height: the file's
};

// Fed the blocks of a ZX Spectrum file in file order (tape::walk_blocks),
// pairs parvolin's screens as a reader of the file pairs them: every screen
// of the file in turn, whatever blocks of other programs stand between them.
class zx_append_check {
public:
    void add(const tape::block_head& block);
    // Once every whole block was added: `cut_block` where the file stops
    // being whole, `start` its first bytes.
    append_check finish(std::optional<std::uint64_t> cut_block, std::span<const std::uint8_t> start) const;

private:
    struct screen_start {
        std::uint64_t offset = 0;  // of its header block
        int cell_height = 8;
        std::string damage;  // why it cannot be shown; empty when whole
    };
    void add_screen(screen_start screen, std::uint64_t end);
    void mark_in_step(std::uint64_t end);

    std::optional<screen_start> header_;  // a header whose data block comes next
    std::uint16_t data_length_ = 0;
    std::optional<screen_start> odd_;  // the first screen of a picture
    std::size_t pictures_ = 0;         // pairs, whole or not
    std::string last_pair_fault_;      // why the last pair is no whole picture
    std::string derailed_;             // damage that puts the pairing out of step
    bool ours_ = false;
    std::uint64_t whole_end_ = 0;
};

// The same for a C-64 file of `size` bytes and a run of cells
// `cell_height` lines high. Nothing in such a file tells its cell height,
// so a file holds pictures of one. `start` is the file's first bytes;
// `tape` tells a file that is a tape of whole blocks with a standard header.
append_check check_c64_append(std::uint64_t size, int cell_height, std::span<const std::uint8_t> start, bool tape);

// The kind of file other than parvolin's its first bytes show ("a JPEG
// picture", "text"), or nothing when they could be screens.
std::optional<std::string> other_file_kind(std::span<const std::uint8_t> start);

}  // namespace formats::parvolin_file
