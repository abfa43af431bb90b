#pragma once
// The machines' standard picture files, one row each: scrview writes them
// with --export and reads them back, and its help and manual page list
// them. A new picture file is a row here with its writer and reader.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formats/machine.h"

namespace formats {

// The screens of one picture file, each in its machine's raw layout
// (zx_screen, c64_screen) for cells of the form's height.
using form_screens = std::vector<std::vector<std::uint8_t>>;
using screen_spans = std::span<const std::span<const std::uint8_t>>;

struct picture_form {
    const char* name;       // as --export and -t take it
    const char* label;      // in reports: "3 SCR file(s)"
    const char* extension;  // of the files written
    const machine* target;
    int cell_height;
    // Both screens of a picture in one file; otherwise a file per screen.
    bool pair;
    std::size_t file_size;
    // The little-endian word a file opens with, when the form has one.
    std::optional<std::uint16_t> load_address;
    // One file of screens() screens of screen_size() bytes each, the even
    // one first. Throws std::invalid_argument for any other count or size.
    std::vector<std::uint8_t> (*write)(screen_spans screens);
    // The screens of a file that fits(); nothing for any other.
    std::optional<form_screens> (*read)(std::span<const std::uint8_t> file);
    const char* help;  // what --help says of it

    std::size_t screens() const { return pair ? 2 : 1; }
    std::size_t screen_size() const { return target->screen_size(cell_height); }
    // The file's size and load address are the form's.
    bool fits(std::span<const std::uint8_t> file) const;
};

// Every form, in the order scrview lists them.
std::span<const picture_form> picture_forms();

// The form of that name, or nullptr.
const picture_form* find_picture_form(std::string_view name);

// The forms of `table` whose size and load address a file fits: more than
// one when the file alone cannot tell them apart.
std::vector<const picture_form*> forms_fitting(std::span<const picture_form> table, std::span<const std::uint8_t> file);

}  // namespace formats
