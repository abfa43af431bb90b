#include <algorithm>

#include "common/messages.h"
#include "formats/parvolin_file.h"
#include "formats/stream_record.h"
#include "scrview/readers.h"
#include "tape/tap_reader.h"
#include "tape/tape.h"

namespace scrview {
namespace {

// The names of the forms, as "scr, img or art" (`last_joint` " or ").
std::string form_names(std::span<const formats::picture_form* const> forms, const char* last_joint) {
    std::string names;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        names += (i == 0 ? "" : i + 1 == forms.size() ? last_joint : ", ") + std::string(forms[i]->name);
    }
    return names;
}

// The converters' own files, known by their content: nothing when the file
// is none of them.
std::optional<file_kind> converter_file_kind(std::span<const std::uint8_t> file) {
    // A TAP image of ours opens with the 19-byte header block of a CODE file.
    if (file.size() >= 4 && file[0] == tape::header_block_length && file[1] == 0 && file[2] == tape::header_flag &&
        file[3] == tape::code_file_type) {
        return file_kind::tap;
    }
    namespace stream = formats::stream_record;
    if (file.size() >= stream::attribute_size + stream::name_block_size &&
        stream::is_name_block(file.subspan(stream::attribute_size, stream::name_block_size))) {
        return file_kind::stream_bin;
    }
    // Other blocks in front (a loader, a program): the blocks chain by
    // their length words and at least one is a sound standard header.
    const tape::tap_contents tap = tape::read_tap(file);
    if (std::ranges::any_of(tap.blocks,
                            [](const tape::block& b) { return b.checksum_ok && tape::read_code_header(b); })) {
        return file_kind::tap;
    }
    return std::nullopt;
}

}  // namespace

common::result<input_kind> detect_kind(std::span<const std::uint8_t> file, int c64_cell_height,
                                       std::span<const formats::picture_form> forms) {
    if (const std::optional<file_kind> kind = converter_file_kind(file)) return input_kind{*kind};
    // No picture form's size is a whole number of raw C-64 pictures, so
    // the order of these two never decides.
    const std::vector<const formats::picture_form*> fitting = formats::forms_fitting(forms, file);
    if (fitting.size() == 1) return input_kind{file_kind::picture, fitting[0]};
    if (fitting.size() > 1) {
        return common::failure{common::failure_kind::refused,
                               common::message(common::message_id::forms_fit_alike,
                                               {std::to_string(file.size()), form_names(fitting, " and ")})};
    }
    if (!file.empty() && file.size() % formats::parvolin_file::picture_size(formats::c64, c64_cell_height) == 0) {
        return input_kind{file_kind::c64_raw};
    }
    std::vector<const formats::picture_form*> all;
    for (const formats::picture_form& form : forms) all.push_back(&form);
    return common::failure{
        common::failure_kind::refused,
        common::message(common::message_id::no_known_format,
                        {std::to_string(file.size()), form_names(all, " or "), std::to_string(c64_cell_height)})};
}

reading read_as(input_kind kind, std::span<const std::uint8_t> file, int c64_cell_height) {
    switch (kind.kind) {
    case file_kind::tap: return read_tap_file(file);
    case file_kind::stream_bin: return read_stream_bin(file);
    case file_kind::picture: return read_picture_file(*kind.form, file);
    case file_kind::c64_raw: break;
    }
    return read_c64_raw(file, c64_cell_height);
}

}  // namespace scrview
