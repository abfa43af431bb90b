// scrview's readers on arbitrary file bytes. Whatever a reader hands on must
// be exactly the size its renderer reads and lie inside the file; all of it
// is then rendered as scrview renders it.

#include <algorithm>
#include <vector>

#include "fuzz/harness_support.h"
#include "scrview/readers.h"
#include "scrview/screens.h"

namespace fuzz {
namespace {

constexpr int attr_heights[] = {1, 2, 4, 8};
constexpr std::size_t contact_frames = 16;

bool lies_inside(std::span<const std::uint8_t> part, input file) {
    return part.data() >= file.data() && part.data() + part.size() <= file.data() + file.size();
}

void check_screen(std::span<const std::uint8_t> screen, std::size_t expected_size, input file) {
    check(screen.size() == expected_size, "screen size fits its attribute height");
    check(lies_inside(screen, file), "screen lies inside the file");
}

void render_pictures(const std::vector<scrview::screen_pair>& pictures, bool c64, input file) {
    const parvolin::palette colours = c64 ? scrview::c64_palette(1) : scrview::zx_palette(1, 40);
    for (const scrview::screen_pair& pair : pictures) {
        const int a = pair.attr_height;
        check(a == 1 || a == 2 || a == 4 || a == 8, "attribute height 1, 2, 4 or 8");
        const std::size_t size = c64 ? scrview::c64_screen_size(a) : scrview::zx_screen_size(a);
        check_screen(pair.even, size, file);
        check_screen(pair.odd, size, file);
        auto render = [&](std::span<const std::uint8_t> screen) {
            return c64 ? scrview::render_c64_screen(screen, a, colours) : scrview::render_zx_screen(screen, a, colours);
        };
        scrview::blend(render(pair.even), render(pair.odd));
    }
}

void render_frames(const std::vector<scrview::stream_frame>& frames, input file) {
    const parvolin::palette colours = scrview::zx_palette(0, 66);
    std::vector<scrview::picture> sheet;
    for (const scrview::stream_frame& frame : frames) {
        check(frame.samples.size() == scrview::stream_sample_bytes, "sample block size");
        check(frame.attributes.size() == scrview::stream_attribute_bytes, "attribute block size");
        check(lies_inside(frame.samples, file) && lies_inside(frame.attributes, file), "frame lies inside the file");
        scrview::picture image = scrview::render_stream_frame(frame.samples, frame.attributes, colours);
        if (sheet.size() < contact_frames) sheet.push_back(std::move(image));
    }
    scrview::contact_sheet(sheet);
}

void render(const scrview::reading& reading, input file) {
    render_pictures(reading.zx_pictures, false, file);
    render_pictures(reading.c64_pictures, true, file);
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
    const std::size_t records = bytes.size() / 2560;
    check(reading.frames.size() + reading.problems.size() >= records, "every record is a frame or a problem");
    render(reading, bytes);
}

void scrview_c64(input bytes) {
    for (int a : attr_heights) {
        const scrview::reading reading = scrview::read_c64_raw(bytes, a);
        const std::size_t picture_size = 2 * scrview::c64_screen_size(a);
        check(reading.c64_pictures.size() == bytes.size() / picture_size, "every whole picture is read");
        check(reading.problems.empty() == (!bytes.empty() && bytes.size() % picture_size == 0),
              "a problem exactly when the size does not fit");
        render(reading, bytes);
    }
}

// The kind scrview recognises, then the reader it picks for that kind.
void scrview_detect(input bytes) {
    for (int a : attr_heights) {
        if (const std::optional<scrview::file_kind> kind = scrview::detect_kind(bytes, a)) {
            render(scrview::read_as(*kind, bytes, a), bytes);
        }
    }
}

}  // namespace fuzz
