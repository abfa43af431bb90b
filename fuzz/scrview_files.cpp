// scrview's readers on arbitrary file bytes. Whatever a reader hands on must
// be exactly the size its renderer reads and lie inside the file; all of it
// is then rendered as scrview renders it.

#include <algorithm>
#include <utility>
#include <vector>

#include "formats/c64_screen.h"
#include "formats/palette.h"
#include "formats/stream_record.h"
#include "formats/zx_screen.h"
#include "fuzz/harness_support.h"
#include "render/screens.h"
#include "scrview/picture.h"
#include "scrview/readers.h"

namespace fuzz {
namespace {

constexpr int cell_heights[] = {1, 2, 4, 8};
constexpr std::size_t contact_frames = 16;

bool lies_inside(std::span<const std::uint8_t> part, input file) {
    return part.data() >= file.data() && part.data() + part.size() <= file.data() + file.size();
}

// A picture file's screens may be gathered from its layout into the
// reading's own bytes.
bool lies_inside(std::span<const std::uint8_t> part, input file, const scrview::reading& reading) {
    if (lies_inside(part, file)) return true;
    return reading.held && std::ranges::any_of(*reading.held, [&](const std::vector<std::uint8_t>& screen) {
               return lies_inside(part, screen);
           });
}

void check_screen(std::span<const std::uint8_t> screen, std::size_t expected_size, input file,
                  const scrview::reading& reading) {
    check(screen.size() == expected_size, "screen size fits its attribute height");
    check(lies_inside(screen, file, reading), "screen lies inside the file or the reading");
}

// Every picture's screens are checked; `draw` renders them as well.
void render_pictures(const std::vector<formats::screen_pair>& pictures, bool c64, input file,
                     const scrview::reading& reading, bool draw = true) {
    const formats::palette colours = c64 ? formats::c64_palette(1) : formats::zx_palette(1, 40);
    for (const formats::screen_pair& pair : pictures) {
        const int a = pair.cell_height;
        check(a == 1 || a == 2 || a == 4 || a == 8, "attribute height 1, 2, 4 or 8");
        const std::size_t size = c64 ? formats::c64_screen::screen_size(a) : formats::zx_screen::screen_size(a);
        check_screen(pair.even, size, file, reading);
        check_screen(pair.odd, size, file, reading);
        if (draw)
            render::render_screen_pair(c64 ? formats::c64 : formats::zx_spectrum, pair.even, pair.odd, a, colours);
    }
}

void render_frames(const std::vector<scrview::stream_frame>& frames, input file) {
    const formats::palette colours = formats::zx_palette(0, 66);
    std::vector<render::picture> sheet;
    for (const scrview::stream_frame& frame : frames) {
        check(frame.samples.size() == formats::stream_record::sample_size, "sample block size");
        check(frame.attributes.size() == formats::stream_record::attribute_size, "attribute block size");
        check(lies_inside(frame.samples, file) && lies_inside(frame.attributes, file), "frame lies inside the file");
        render::picture image = render::render_stream_frame(frame.samples, frame.attributes, colours);
        if (sheet.size() < contact_frames) sheet.push_back(std::move(image));
    }
    scrview::contact_sheet(sheet);
}

void render(const scrview::reading& reading, input file) {
    render_pictures(reading.zx_pictures, false, file, reading);
    render_pictures(reading.c64_pictures, true, file, reading);
    render_frames(reading.frames, file);
}

}  // namespace

void scrview_tap(input bytes) {
    const scrview::reading reading = scrview::read_tap_file(bytes);
    check(reading.c64_pictures.empty(), "no C-64 screens on tape");
    render(reading, bytes);
}

void scrview_stream(input bytes) {
    const scrview::reading reading = scrview::read_stream_bin(bytes);
    check(reading.zx_pictures.empty() && reading.c64_pictures.empty(), "only frames in a stream");
    const std::size_t records = bytes.size() / formats::stream_record::record_size;
    check(reading.frames.size() + reading.problems.size() >= records, "every record is a frame or a problem");
    render(reading, bytes);
}

void scrview_c64(input bytes) {
    for (int a : cell_heights) {
        const scrview::reading reading = scrview::read_c64_raw(bytes, a);
        const std::size_t picture_size = 2 * formats::c64_screen::screen_size(a);
        check(reading.c64_pictures.size() == bytes.size() / picture_size, "every whole picture is read");
        check(reading.problems.empty() == (!bytes.empty() && bytes.size() % picture_size == 0),
              "a problem exactly when the size does not fit");
        render(reading, bytes);
    }
}

namespace {

// The bytes read as each picture file, as -t names it: one picture exactly
// when the size and load address fit, else one fault and nothing else.
void read_as_each_picture_file(input bytes) {
    for (const formats::picture_form& form : formats::picture_forms()) {
        const scrview::reading reading = scrview::read_picture_file(form, bytes);
        const bool c64 = *form.target == formats::c64;
        const std::size_t pictures = reading.zx_pictures.size() + reading.c64_pictures.size();
        check(pictures == (form.fits(bytes) ? 1U : 0U), "one picture exactly when the file fits the form");
        check(reading.problems.size() == 1 - pictures, "a fault exactly when it does not");
        check((c64 ? reading.zx_pictures : reading.c64_pictures).empty(), "pictures of the form's machine");
        // The renderer takes any screen of the right size: the recognition
        // above has drawn one of these already.
        render_pictures(reading.zx_pictures, false, bytes, reading, false);
        render_pictures(reading.c64_pictures, true, bytes, reading, false);
    }
}

}  // namespace

// The kind scrview recognises, then the reader it picks for that kind; and
// the bytes read as each picture file, as -t forces it.
void scrview_detect(input bytes) {
    bool picture_file_drawn = false;
    for (int a : cell_heights) {
        const common::result<scrview::input_kind> kind = scrview::detect_kind(bytes, a);
        if (!kind) continue;
        // A picture file is the same whatever the C-64 cell height: drawn once.
        if (kind->kind == scrview::file_kind::picture && std::exchange(picture_file_drawn, true)) continue;
        render(scrview::read_as(*kind, bytes, a), bytes);
    }
    read_as_each_picture_file(bytes);
}

}  // namespace fuzz
