#pragma once
// Readers of the files the converters write. Each checks what it reads and
// collects what is wrong with the block, picture or frame it belongs to;
// everything sound is handed on, also what lies after a fault.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "formats/fault.h"
#include "formats/picture_forms.h"
#include "formats/screen_pair.h"
#include "formats/stream_record.h"

namespace scrview {

enum class file_kind {
    tap,         // TAP image: screens loading into display memory, stream frames
    stream_bin,  // raw stream records
    c64_raw,     // raw C-64 screens, the odd one of each picture first
    picture,     // one of the machines' picture files (formats::picture_forms())
};

// What a file is read as: a kind, and for a picture file its form.
struct input_kind {
    file_kind kind = file_kind::tap;
    const formats::picture_form* form = nullptr;

    friend bool operator==(const input_kind&, const input_kind&) = default;
};

// A frame's samples and attributes; the name block of a raw record is left
// out, as a tape block has none.
using stream_frame = formats::stream_record::frame;

using problem = formats::fault;

struct reading {
    std::vector<formats::screen_pair> zx_pictures;
    std::vector<formats::screen_pair> c64_pictures;
    std::vector<stream_frame> frames;
    std::vector<problem> problems;
    // Runs of blocks that are neither pictures nor stream frames (a loader,
    // a program, a viewer), one line each; passed over without a fault.
    std::vector<problem> skipped;
    // The screens a picture file holds apart from its layout (the pictures
    // above point into them), shared by every copy of the reading.
    std::shared_ptr<const formats::form_screens> held;
};

// The kind a file's content and size fit. A TAP file is known by its
// blocks, whatever comes first, and a stream by its records; a picture file
// by its size and load address; C-64 files fit only by their size, for the
// attribute height given. When the file fits more than one picture form of
// `forms` and nothing else, the failure names them.
common::result<input_kind> detect_kind(std::span<const std::uint8_t> file, int c64_cell_height,
                                       std::span<const formats::picture_form> forms = formats::picture_forms());

// The reader of `kind`; C-64 screens are read with the attribute height given.
reading read_as(input_kind kind, std::span<const std::uint8_t> file, int c64_cell_height);

reading read_tap_file(std::span<const std::uint8_t> file);
reading read_stream_bin(std::span<const std::uint8_t> file);
reading read_c64_raw(std::span<const std::uint8_t> file, int cell_height);
// A picture file of `form`: one picture, both of whose screens are the
// file's one screen when the form holds one.
reading read_picture_file(const formats::picture_form& form, std::span<const std::uint8_t> file);

}  // namespace scrview
