#include "scrview/slideshow/slideshow.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "scrview/slideshow/viewer_code.h"
#include "tape/tape.h"

namespace scrview {
namespace {

// Keyword tokens of ZX Spectrum BASIC.
constexpr std::uint8_t token_border = 0xE7;
constexpr std::uint8_t token_clear = 0xFD;
constexpr std::uint8_t token_load = 0xEF;
constexpr std::uint8_t token_code = 0xAF;
constexpr std::uint8_t token_randomize = 0xF9;
constexpr std::uint8_t token_usr = 0xC0;
// In a program line every number is its digits, then this marker and the
// five bytes the interpreter uses (0, sign, value low, value high, 0 for a
// whole number below 65536).
constexpr std::uint8_t number_marker = 0x0E;
constexpr std::uint8_t end_of_line = 0x0D;

constexpr std::uint16_t loader_line = 10;

void put_text(std::vector<std::uint8_t>& line, std::string_view text) {
    line.insert(line.end(), text.begin(), text.end());
}

void put_number(std::vector<std::uint8_t>& line, std::uint16_t value) {
    put_text(line, std::to_string(value));
    line.insert(line.end(), {number_marker, 0, 0, static_cast<std::uint8_t>(value & 0xFF),
                             static_cast<std::uint8_t>(value >> 8), 0});
}

// 10 BORDER 0: CLEAR viewer-1: LOAD "" CODE : RANDOMIZE USR viewer
// CLEAR moves RAMTOP, and with it BASIC's machine stack, below the viewer;
// the viewer runs on that stack and leaves BORDCR black for the ROM loader.
std::vector<std::uint8_t> loader_program() {
    std::vector<std::uint8_t> text;
    text.push_back(token_border);
    put_number(text, 0);
    put_text(text, ":");
    text.push_back(token_clear);
    put_number(text, static_cast<std::uint16_t>(viewer::viewer_start - 1));
    put_text(text, ":");
    text.push_back(token_load);
    put_text(text, "\"\"");
    text.push_back(token_code);
    put_text(text, ":");
    text.push_back(token_randomize);
    text.push_back(token_usr);
    put_number(text, viewer::viewer_start);
    text.push_back(end_of_line);

    // Line number high byte first, then the length of the text low byte first.
    std::vector<std::uint8_t> program = {static_cast<std::uint8_t>(loader_line >> 8),
                                         static_cast<std::uint8_t>(loader_line & 0xFF),
                                         static_cast<std::uint8_t>(text.size() & 0xFF),
                                         static_cast<std::uint8_t>(text.size() >> 8)};
    program.insert(program.end(), text.begin(), text.end());
    return program;
}

std::vector<std::uint8_t> viewer_for(std::uint16_t pictures) {
    std::vector<std::uint8_t> code(viewer::code.begin(), viewer::code.end());
    const std::size_t at = viewer::picture_count - viewer::viewer_start;
    code.at(at) = static_cast<std::uint8_t>(pictures & 0xFF);
    code.at(at + 1) = static_cast<std::uint8_t>(pictures >> 8);
    return code;
}

}  // namespace

slideshow_tape make_slideshow(std::span<const screen_pair> pictures) {
    slideshow_tape tape;
    std::vector<const screen_pair*> shown;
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

    const std::vector<std::uint8_t> program = loader_program();
    const auto program_length = static_cast<std::uint16_t>(program.size());
    tape::append_block_pair(tape.bytes, tape::make_program_header("slideshow", program_length, loader_line), program);
    const std::vector<std::uint8_t> code = viewer_for(static_cast<std::uint16_t>(tape.pictures));
    tape::append_block_pair(tape.bytes,
                            tape::make_code_header("viewer", static_cast<std::uint16_t>(code.size()),
                                                   viewer::viewer_start, tape::code_parameter),
                            code);
    // The order the viewer loads them in: odd screen, then even.
    for (const screen_pair* pair : shown) {
        if (pair->odd.size() != viewer::screen_bytes || pair->even.size() != viewer::screen_bytes) {
            throw std::invalid_argument("a screen of 8-line cells holds " + std::to_string(viewer::screen_bytes) +
                                        " bytes");
        }
        tape::append_block(tape.bytes, tape::data_flag, pair->odd);
        tape::append_block(tape.bytes, tape::data_flag, pair->even);
    }
    return tape;
}

}  // namespace scrview
