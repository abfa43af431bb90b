// The web page's way into parvolin's conversion: the worker hands in a
// command line and the decoded photo, and takes back the bytes the
// programs would append to their output file, with the pictures the page
// shows. Nothing here reads or writes a file; the switches are read by the
// programs' own read_command_line, so that the page says what they say.
//
// Exported as plain C functions for the worker (web/worker.js); every
// result stays in this module's memory until the next call replaces it.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "formats/palette.h"
#include "formats/picture_forms.h"
#include "formats/zx_screen.h"
#include "parvolin/batch/batch_options.h"
#include "parvolin/cli/command_line.h"
#include "parvolin/convert/conversion.h"
#include "parvolin/convert/preview.h"
#include "parvolin/convert/scale.h"
#include "parvolin/errors/err.h"
#include "parvolin/output/screen_file.h"
#include "render/screens.h"
#include "scrview/slideshow/slideshow.h"

namespace {

// Told to the worker as the rows are matched, bottom row first.
EM_JS(void, report_rows_matched, (int rows_done, int rows), {
    if (Module.onRowsMatched) Module.onRowsMatched(rows_done, rows);
});

// What the programs print, kept as text for the page.
class captured_text {
public:
    captured_text() : stream_(open_memstream(&buffer_, &size_)) {}
    ~captured_text() {
        if (stream_) std::fclose(stream_);
        std::free(buffer_);
    }
    captured_text(const captured_text&) = delete;
    captured_text& operator=(const captured_text&) = delete;

    std::FILE* stream() const { return stream_; }
    std::string text() {
        if (!stream_) return {};
        std::fflush(stream_);
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};

// The report lines of the conversion, and the progress of the matching.
class web_observer : public parvolin::conversion_observer {
public:
    explicit web_observer(int cell_rows) : cell_rows_(cell_rows) {}

    void print(std::string_view text) override { report.append(text); }
    void status(std::string_view text) override {
        matching_ = text == common::message_text(common::message_id::matching_title);
        rows_done_ = 0;
    }
    void lines_changed(const parvolin::rgb_picture&, int, int) override {
        if (matching_) report_rows_matched(++rows_done_, cell_rows_);
    }

    std::string report;

private:
    int cell_rows_;
    int rows_done_ = 0;
    bool matching_ = false;
};

// A picture file of the converted picture, as scrview's --export writes it.
struct download {
    std::string extension;
    // "even" or "odd" for a file of one screen; empty for a file of both.
    std::string screen;
    std::vector<std::uint8_t> bytes;
};

struct session {
    // The command line as last handed in, and how it was taken: a line
    // read again unchanged keeps the converter and its search tables.
    std::string lines;
    int status = 1;
    std::string printed;
    std::string refusal_id;
    std::vector<std::string> arguments;
    std::optional<parvolin::command_line> line;
    std::unique_ptr<parvolin::converter> conversion;
    // The decoded photos by the page's number: each photo's one copy.
    std::map<int, std::unique_ptr<parvolin::source_picture>> pictures;
    // What the last call leaves for the worker to copy out, by name:
    // "message" (the programs' lines, the error line last), "file" (the
    // bytes the picture adds to parvolin.tap or parvolin.vic), "report"
    // ("Selection: ..." to "ordered, "), "dithered", "preview-0" to
    // "preview-5", "even", "odd" and "blend" (RGBA, as the machine shows
    // them), "even-screen" and "odd-screen" (in the machine's memory
    // layout), "slideshow" (web_slideshow's tape), "no-downloads" (why
    // no picture file holds the picture) and "message-id" (the catalogue
    // name of the refusal in "message", empty when it has none).
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> outputs;
    std::vector<download> downloads;
};

session& current() {
    static session state;
    return state;
}

void set_text(const std::string& name, const std::string& text) {
    current().outputs[name].assign(text.begin(), text.end());
}

std::vector<std::uint8_t> rgba_of(const parvolin::rgb_picture& shown) {
    const auto component = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(shown.width()) * static_cast<std::size_t>(shown.height()) *
                                    4);
    std::uint8_t* out = bytes.data();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x, out += 4) {
            const parvolin::rgb& colour = shown.at(x, y);
            out[0] = component(colour.red);
            out[1] = component(colour.green);
            out[2] = component(colour.blue);
            out[3] = 255;
        }
    }
    return bytes;
}

std::vector<std::uint8_t> rgba_of(const render::picture& image) {
    std::vector<std::uint8_t> bytes(image.pixels.size() / 3 * 4);
    std::uint8_t* out = bytes.data();
    for (std::size_t i = 0; i + 2 < image.pixels.size(); i += 3, out += 4) {
        out[0] = image.pixels[i];
        out[1] = image.pixels[i + 1];
        out[2] = image.pixels[i + 2];
        out[3] = 255;
    }
    return bytes;
}

// The picture file of that number, or nullptr.
const download* download_at(int index) {
    const std::vector<download>& downloads = current().downloads;
    return index >= 0 && static_cast<std::size_t>(index) < downloads.size()
               ? &downloads[static_cast<std::size_t>(index)]
               : nullptr;
}

// Every picture file of the machine whose cells are the picture's, written
// from the screens as scrview writes it.
std::vector<download> picture_files(const formats::machine& target, int cell_height, std::span<const std::uint8_t> even,
                                    std::span<const std::uint8_t> odd) {
    std::vector<download> files;
    for (const formats::picture_form& form : formats::picture_forms()) {
        if (*form.target != target || form.cell_height != cell_height) continue;
        if (form.pair) {
            const std::span<const std::uint8_t> both[] = {even, odd};
            files.push_back({form.extension, "", form.write(both)});
            continue;
        }
        for (const auto& [screen, bytes] : {std::pair{"even", even}, std::pair{"odd", odd}}) {
            const std::span<const std::uint8_t> one[] = {bytes};
            files.push_back({form.extension, screen, form.write(one)});
        }
    }
    return files;
}

// Why no picture file holds the picture: the machine's files with the
// cells each holds.
std::string no_picture_file(const formats::machine& target, int cell_height) {
    std::string files;
    for (const formats::picture_form& form : formats::picture_forms()) {
        if (*form.target != target) continue;
        files += (files.empty() ? "." : ", .") + std::string(form.extension) + " " + std::to_string(form.cell_height);
    }
    return "No screen file holds cells of " + std::to_string(cell_height) + " line" + (cell_height == 1 ? "" : "s") +
           " on the " + std::string(target.name) + " (" + files + ")";
}

// The screens as scrview and parvolin-batch's previews draw them, and the
// picture files that hold them.
void keep_screens(const parvolin::conversion_request& request, const parvolin::cell_table& cells) {
    session& state = current();
    const formats::machine& target = request.target;
    std::vector<std::uint8_t>& even = state.outputs["even-screen"];
    std::vector<std::uint8_t>& odd = state.outputs["odd-screen"];
    even = parvolin::screen_bytes(target, request.cell_height, cells, parvolin::pair_screen::even);
    odd = parvolin::screen_bytes(target, request.cell_height, cells, parvolin::pair_screen::odd);
    const formats::palette colours = formats::machine_palette(target, request.palette_variant, request.bright_ratio);
    const render::screen_pictures pictures =
        render::render_screen_pair(target, even, odd, request.cell_height, colours);
    state.outputs["even"] = rgba_of(pictures.even);
    state.outputs["odd"] = rgba_of(pictures.odd);
    state.outputs["blend"] = rgba_of(pictures.blended);
    state.downloads = picture_files(target, request.cell_height, even, odd);
    if (state.downloads.empty()) set_text("no-downloads", no_picture_file(target, request.cell_height));
}

void convert_region(const parvolin::conversion_request& request, const parvolin::source_picture& picture,
                    const parvolin::selection& region, const std::string& report_start) {
    session& state = current();
    if (!state.conversion) state.conversion = std::make_unique<parvolin::converter>(request);
    parvolin::converter& conversion = *state.conversion;
    web_observer observer(parvolin::used_cell_rows(request));
    conversion.scale(picture, region, observer);
    conversion.convert(observer);
    state.outputs["dithered"] = rgba_of(conversion.shown());
    state.outputs["file"] = parvolin::encode_screens(request.target, request.cell_height, conversion.cells());
    for (int mode = 0; mode < parvolin::preview_mode_count; ++mode) {
        conversion.draw_preview(static_cast<parvolin::preview_mode>(mode));
        state.outputs["preview-" + std::to_string(mode)] = rgba_of(conversion.shown());
    }
    keep_screens(request, conversion.cells());
    set_text("report", report_start + observer.report);
}

}  // namespace

extern "C" {

// Reads a command line, one argument a line, from the switches to the
// picture's name, as the programs read theirs. 0 when it is accepted; 1
// with the programs' error line in the output "message". Either way the lines
// they print on the way ("Unknown switch ... ignored") are there too.
EMSCRIPTEN_KEEPALIVE int web_read_command_line(const char* lines) {
    session& state = current();
    if (state.lines == lines) {
        set_text("message", state.printed);
        set_text("message-id", state.refusal_id);
        return state.status;
    }
    state.lines = lines;
    state.arguments.assign(1, "parvolin-batch");
    for (std::string_view rest = lines; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        state.arguments.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    std::vector<char*> argv;
    for (std::string& argument : state.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;
    state.conversion.reset();
    state.line.reset();
    captured_text printed;
    state.refusal_id.clear();
    try {
        state.line = parvolin::read_batch_command_line(argc, argv.data(), printed.stream()).line;
    } catch (const parvolin::fatal_error& error) {
        state.line.reset();
        if (error.id) state.refusal_id = common::message_name(*error.id);
        parvolin::print_error_line(error.message, printed.stream());
    }
    state.status = state.line ? 0 : 1;
    state.printed = printed.text();
    set_text("message", state.printed);
    set_text("message-id", state.refusal_id);
    return state.status;
}

// The target's size in pixels, once a command line has been accepted.
EMSCRIPTEN_KEEPALIVE int web_target_width() { return current().line ? current().line->request.width() : 0; }
EMSCRIPTEN_KEEPALIVE int web_target_height() { return current().line ? current().line->request.height() : 0; }
EMSCRIPTEN_KEEPALIVE int web_cell_height() { return current().line ? current().line->request.cell_height : 0; }

// Memory for photo `id`, 0x00RRGGBB words row after row, for the worker
// to decode into; null when there is none for a photo this large. A photo
// given the same number again replaces the one before.
EMSCRIPTEN_KEEPALIVE std::uint32_t* web_picture_words(int id, std::uint32_t width, std::uint32_t height) {
    session& state = current();
    state.pictures.erase(id);
    try {
        // 32-bit sizes here: a photo whose words would pass the address
        // space is refused before the product wraps.
        static_cast<void>(parvolin::checked_size(width, height, sizeof(std::uint32_t)));
        auto picture = std::make_unique<parvolin::source_picture>(width, height);
        std::uint32_t* const words = picture->pixels.data();
        state.pictures[id] = std::move(picture);
        return words;
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

// Gives back the memory of photo `id`.
EMSCRIPTEN_KEEPALIVE void web_forget_picture(int id) { current().pictures.erase(id); }

// parvolin-batch's region of the photo when none is given: x, y and w
// into `region`.
EMSCRIPTEN_KEEPALIVE void web_fitted_region(std::uint32_t width, std::uint32_t height, int* region) {
    const session& state = current();
    if (!state.line) return;
    const parvolin::selection fitted = parvolin::fitted_region(state.line->request, width, height);
    region[0] = fitted.x;
    region[1] = fitted.y;
    region[2] = fitted.w;
}

// Converts a region of photo `id` with the command line read last; the
// region is text, "X,Y,W", read as parvolin-batch reads --region. 0 when
// the screens are ready; 1 with the reason in the output "message" (the region
// refused as parvolin-batch refuses it).
EMSCRIPTEN_KEEPALIVE int web_convert(int id, const char* region_text) {
    session& state = current();
    state.outputs.clear();
    state.downloads.clear();
    const auto found = state.pictures.find(id);
    if (!state.line || found == state.pictures.end()) {
        set_text("message", std::string(common::message_text(common::message_id::web_no_picture)));
        return 1;
    }
    const parvolin::source_picture& picture = *found->second;
    const parvolin::conversion_request& request = state.line->request;
    captured_text refusal;
    try {
        const parvolin::selection region = parvolin::read_region(request, region_text);
        if (!parvolin::corner_on_picture(region, picture.width, picture.height)) {
            parvolin::err(common::message_id::web_region_corner_outside);
        }
        // What the programs print for the picture before the selection.
        captured_text settings;
        parvolin::print_settings_report(*state.line, static_cast<int>(picture.width), static_cast<int>(picture.height),
                                        settings.stream());
        convert_region(request, picture, region, settings.text());
    } catch (const parvolin::fatal_error& error) {
        parvolin::print_error_line(error.message, refusal.stream());
    } catch (const std::bad_alloc&) {
        parvolin::print_error_line(common::message(common::message_id::no_memory), refusal.stream());
    }
    set_text("message", refusal.text());
    return state.outputs["message"].empty() ? 0 : 1;
}

// The slideshow tape of `count` pictures laid one after the other in
// `pictures`: for each its cell height as one byte, then its even and its
// odd screen in the ZX Spectrum's layout. Pictures whose cells the viewer
// cannot show are left out, as scrview leaves them out. Returns how many
// pictures the tape shows; the tape is the output "slideshow".
EMSCRIPTEN_KEEPALIVE int web_slideshow(const std::uint8_t* pictures, int size, int count) {
    std::vector<formats::screen_pair> pairs;
    std::size_t at = 0;
    const auto length = static_cast<std::size_t>(size);
    for (int i = 0; i < count && at < length; ++i) {
        const int cell_height = pictures[at++];
        if (!formats::zx_spectrum.takes(cell_height)) return 0;
        const std::size_t screen = formats::zx_screen::screen_size(cell_height);
        if (length - at < 2 * screen) return 0;
        pairs.push_back({{pictures + at, screen}, {pictures + at + screen, screen}, cell_height});
        at += 2 * screen;
    }
    const scrview::slideshow_tape tape = scrview::make_slideshow(pairs);
    current().outputs["slideshow"] = tape.bytes;
    return static_cast<int>(tape.pictures);
}

// The output of that name (see session::outputs): empty when the last call
// left none.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_output(const char* name) {
    const session& state = current();
    const auto found = state.outputs.find(std::string_view(name));
    return found == state.outputs.end() ? nullptr : found->second.data();
}

EMSCRIPTEN_KEEPALIVE int web_output_size(const char* name) {
    const session& state = current();
    const auto found = state.outputs.find(std::string_view(name));
    return found == state.outputs.end() ? 0 : static_cast<int>(found->second.size());
}

// The picture files of the last picture converted, one a number from 0:
// its extension, its screen ("even", "odd", or "" for both), its bytes.
EMSCRIPTEN_KEEPALIVE int web_download_count() { return static_cast<int>(current().downloads.size()); }

EMSCRIPTEN_KEEPALIVE const char* web_download_extension(int index) {
    const download* file = download_at(index);
    return file ? file->extension.c_str() : "";
}

EMSCRIPTEN_KEEPALIVE const char* web_download_screen(int index) {
    const download* file = download_at(index);
    return file ? file->screen.c_str() : "";
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_download(int index) {
    const download* file = download_at(index);
    return file ? file->bytes.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int web_download_size(int index) {
    const download* file = download_at(index);
    return file ? static_cast<int>(file->bytes.size()) : 0;
}

}  // extern "C"
