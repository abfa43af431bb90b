// The machines' picture files (formats/picture_forms.h), read back.

#include <cstdio>
#include <memory>

#include "common/little_endian.h"
#include "common/messages.h"
#include "scrview/readers.h"

namespace scrview {
namespace {

// The prefix, four digits and the closing null take seven of the eight bytes.
std::string hex_word(std::uint16_t word) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(word));
    return text;
}

// Why the file is not one of the form's, as one line.
std::string misfit(const formats::picture_form& form, std::span<const std::uint8_t> file) {
    // The size is compared first, so the address bytes are read only from a file of the form's
    // full length.
    if (file.size() != form.file_size) {
        return common::message(common::message_id::picture_size_misfit,
                               {std::to_string(file.size()), form.name, std::to_string(form.file_size)});
    }
    return common::message(common::message_id::picture_address_misfit,
                           {hex_word(common::read_word(file, 0)), form.name, hex_word(form.load_address.value_or(0))});
}

}  // namespace

reading read_picture_file(const formats::picture_form& form, std::span<const std::uint8_t> file) {
    reading result;
    std::optional<formats::form_screens> screens;
    // The form reads only a file that fits it; otherwise screens stays empty and the misfit is
    // reported.
    if (form.fits(file)) screens = form.read(file);
    if (!screens || screens->size() != form.screens()) {
        result.problems.push_back({"", misfit(form, file)});
        return result;
    }
    // The screens move into shared storage before the spans are taken, so the spans still point at
    // live bytes after the reading is copied or moved, as long as its held pointer goes along.
    auto held = std::make_shared<const formats::form_screens>(std::move(*screens));
    const std::span<const std::uint8_t> even = held->front(), odd = held->back();
    (*form.target == formats::c64 ? result.c64_pictures : result.zx_pictures)
        .push_back(formats::screen_pair{even, odd, form.cell_height});
    result.held = std::move(held);
    return result;
}

}  // namespace scrview
