/*
 * Sorts the given pictures into those whose cells can be shown and the indices of the rest, then
 * writes a BASIC loader, the viewer's machine code and each shown picture's screens as headerless
 * blocks. The viewer is told beforehand how many pictures follow and whether a height block
 * precedes each one, so both are settled before the first byte goes on the tape and must agree
 * with the blocks appended later.
 */
#include "scrview/slideshow/slideshow.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "formats/parvolin_file.h"
#include "formats/zx_screen.h"
#include "scrview/slideshow/basic_loader.h"
#include "scrview/slideshow/viewer_code.h"
#include "tape/tape.h"

namespace scrview {
namespace {

constexpr int whole_cells = 8;

std::vector<std::uint8_t> viewer_for(std::uint16_t pictures, bool described) {
    std::vector<std::uint8_t> code(viewer::code.begin(), viewer::code.end());
    // The viewer's symbols are Z80 addresses; taking off the load address turns them into indices
    // into the code.
    const std::size_t at = viewer::picture_count - viewer::viewer_start;
    // Low byte first: 300 pictures, 0x012C, are stored as 0x2C and 0x01.
    code.at(at) = static_cast<std::uint8_t>(pictures & 0xFF);
    code.at(at + 1) = static_cast<std::uint8_t>(pictures >> 8);
    code.at(viewer::pictures_described - viewer::viewer_start) = described ? 1 : 0;
    return code;
}

}  // namespace

bool slideshow_shows(int cell_height) { return cell_height == whole_cells || cell_height == 4 || cell_height == 2; }

std::string slideshow_heights() { return "8, 4 or 2 lines"; }

std::string slideshow_left_out_reason() {
    return "which shows cells of 8, 4 and 2 lines (cells of 1 line need all 32 colours of a line loaded and "
           "pushed within the line before it, 336 T-states at the least, and a line takes 224 T-states on the "
           "48K and 228 on the 128K)";
}

slideshow_tape make_slideshow(std::span<const formats::screen_pair> pictures) {
    slideshow_tape tape;
    std::vector<const formats::screen_pair*> shown;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (slideshow_shows(pictures[i].cell_height)) {
            shown.push_back(&pictures[i]);
        } else {
            // The index counts in the caller's list, not among the pictures shown.
            tape.left_out.push_back(i);
        }
    }
    tape.too_many = shown.size() > slideshow_most_pictures;
    // Either way out leaves the bytes empty and the count at 0, while left_out is already filled
    // in.
    if (shown.empty() || tape.too_many) return tape;
    tape.pictures = shown.size();

    // A tape of whole cells only keeps the layout it always had; with finer
    // cells each picture's height goes before its screens.
    const bool described = std::any_of(
        shown.begin(), shown.end(), [](const formats::screen_pair* pair) { return pair->cell_height != whole_cells; });
    append_loader_and_code(tape.bytes, "slideshow", "viewer", viewer::viewer_start,
                           viewer_for(static_cast<std::uint16_t>(tape.pictures), described));
    // The viewer loads each picture's screens as parvolin's file holds them.
    for (const formats::screen_pair* pair : shown) {
        const std::size_t size = formats::zx_screen::screen_size(pair->cell_height);
        if (pair->odd.size() != size || pair->even.size() != size) {
            throw std::invalid_argument("a screen of " + std::to_string(pair->cell_height) + "-line cells holds " +
                                        std::to_string(size) + " bytes");
        }
        // Once one picture has finer cells, those of 8 lines get a height block too.
        if (described) {
            const std::uint8_t height = static_cast<std::uint8_t>(pair->cell_height);
            tape::append_block(tape.bytes, tape::data_flag, std::span<const std::uint8_t>(&height, 1));
        }
        for (const std::span<const std::uint8_t> screen : formats::parvolin_file::in_file_order(*pair)) {
            tape::append_block(tape.bytes, tape::data_flag, screen);
        }
    }
    return tape;
}

}  // namespace scrview
