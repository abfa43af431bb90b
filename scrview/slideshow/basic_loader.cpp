#include "scrview/slideshow/basic_loader.h"

#include <string_view>

#include "common/little_endian.h"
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
constexpr std::uint8_t token_pause = 0xF2;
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
    line.insert(line.end(), {number_marker, 0, 0});
    common::append_word(line, value);
    line.push_back(0);
}

// CLEAR moves RAMTOP, and with it BASIC's machine stack, below the code;
// the code runs on that stack and finds BORDCR black for the ROM loader.
std::vector<std::uint8_t> loader_program(std::uint16_t start, after_return then) {
    std::vector<std::uint8_t> text;
    text.push_back(token_border);
    put_number(text, 0);
    put_text(text, ":");
    text.push_back(token_clear);
    put_number(text, static_cast<std::uint16_t>(start - 1));
    put_text(text, ":");
    text.push_back(token_load);
    put_text(text, "\"\"");
    text.push_back(token_code);
    put_text(text, ":");
    text.push_back(token_randomize);
    text.push_back(token_usr);
    put_number(text, start);
    if (then == after_return::hold_screen) {
        put_text(text, ":");
        text.push_back(token_pause);
        put_number(text, 0);
    }
    text.push_back(end_of_line);

    // Line number high byte first, then the length of the text low byte first.
    std::vector<std::uint8_t> program = {static_cast<std::uint8_t>(loader_line >> 8),
                                         static_cast<std::uint8_t>(loader_line & 0xFF)};
    common::append_word(program, static_cast<std::uint16_t>(text.size()));
    program.insert(program.end(), text.begin(), text.end());
    return program;
}

}  // namespace

void append_loader_and_code(std::vector<std::uint8_t>& tape, const std::string& program_name,
                            const std::string& code_name, std::uint16_t start, std::span<const std::uint8_t> code,
                            after_return then) {
    const std::vector<std::uint8_t> program = loader_program(start, then);
    tape::append_block_pair(
        tape, tape::make_program_header(program_name, static_cast<std::uint16_t>(program.size()), loader_line),
        program);
    tape::append_block_pair(
        tape, tape::make_code_header(code_name, static_cast<std::uint16_t>(code.size()), start, tape::code_parameter),
        code);
}

}  // namespace scrview
