#include "scrview/slideshow/slideshow.h"

#include <stdexcept>
#include <string>

#include "formats/parvolin_file.h"
#include "scrview/slideshow/basic_loader.h"
#include "scrview/slideshow/viewer_code.h"
#include "tape/tape.h"

namespace scrview {
namespace {

std::vector<std::uint8_t> viewer_for(std::uint16_t pictures) {
    std::vector<std::uint8_t> code(viewer::code.begin(), viewer::code.end());
    const std::size_t at = viewer::picture_count - viewer::viewer_start;
    code.at(at) = static_cast<std::uint8_t>(pictures & 0xFF);
    code.at(at + 1) = static_cast<std::uint8_t>(pictures >> 8);
    return code;
}

}  // namespace

slideshow_tape make_slideshow(std::span<const formats::screen_pair> pictures) {
    slideshow_tape tape;
    std::vector<const formats::screen_pair*> shown;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i].attr_height == slideshow_attr_height) {
            shown.push_back(&pictures[i]);
        } else {
            tape.left_out.push_back(i);
        }
    }
    tape.too_many = shown.size() > slideshow_most_pictures;
    if (shown.empty() || tape.too_many) return tape;
    tape.pictures = shown.size();

    append_loader_and_code(tape.bytes, "slideshow", "viewer", viewer::viewer_start,
                           viewer_for(static_cast<std::uint16_t>(tape.pictures)));
    // The viewer loads each picture's screens as parvolin's file holds them.
    for (const formats::screen_pair* pair : shown) {
        if (pair->odd.size() != viewer::screen_bytes || pair->even.size() != viewer::screen_bytes) {
            throw std::invalid_argument("a screen of 8-line cells holds " + std::to_string(viewer::screen_bytes) +
                                        " bytes");
        }
        for (const std::span<const std::uint8_t> screen : formats::parvolin_file::in_file_order(*pair)) {
            tape::append_block(tape.bytes, tape::data_flag, screen);
        }
    }
    return tape;
}

}  // namespace scrview
