// The picture files are the screens' bytes as the converters wrote them:
// nothing is recomputed, a picture is only checked to fit the form.

#include "scrview/exports.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "common/messages.h"
#include "common/result.h"
#include "formats/palette.h"
#include "formats/picture_forms.h"
#include "formats/zx_picture_files.h"
#include "render/picture_png.h"
#include "render/screens.h"
#include "render/stream_screen.h"
#include "scrview/gif_writer.h"
#include "scrview/picture.h"
#include "scrview/slideshow/slideshow.h"

namespace scrview {
namespace {

namespace zx_files = formats::zx_picture_files;

constexpr std::size_t contact_frames = 16;
constexpr std::size_t progress_step = 100;

std::string picture_name(std::size_t index) {
    return common::message(common::message_id::export_picture, {std::to_string(index + 1)});
}

// "STEM-001-even.scr" and the like.
std::string file_name(const input_file& input, std::size_t picture, const char* suffix) {
    char number[32];
    std::snprintf(number, sizeof number, "-%03zu", picture + 1);
    return input.stem + number + suffix;
}

// Long runs of frames say how far they are, every progress_step frames.
void report_progress(export_sink& sink, std::size_t done, std::size_t total) {
    if (total > progress_step && (done % progress_step == 0 || done == total)) sink.progress(done, total);
}

// "STEM-00001.png" and the like: stream frames are numbered apart from pictures.
std::string frame_file_name(const input_file& input, std::size_t frame, const char* extension) {
    char number[32];
    std::snprintf(number, sizeof number, "-%05zu.", frame + 1);
    return input.stem + number + extension;
}

std::string lines(int cell_height) {
    if (cell_height == 1) return std::string(common::message_text(common::message_id::export_one_line));
    return common::message(common::message_id::export_lines, {std::to_string(cell_height)});
}

// The pictures of the form's machine whose cells the form takes; every other
// picture, and any stream frames unless the form takes them, are refused
// with the form named.
std::vector<std::size_t> fitting_pictures(const input_file& input, export_sink& sink, const char* form,
                                          const formats::machine& target, int cell_height, bool frames_fit = false) {
    const reading& contents = input.contents;
    const bool c64 = target == formats::c64;
    const auto& wanted = c64 ? contents.c64_pictures : contents.zx_pictures;
    const auto& other = c64 ? contents.zx_pictures : contents.c64_pictures;
    const common::message_id misfit =
        c64 ? common::message_id::export_zx_picture_misfit : common::message_id::export_c64_picture_misfit;
    for (std::size_t i = 0; i < other.size(); ++i) sink.refuse(picture_name(i), common::message(misfit, {form, form}));
    if (!contents.frames.empty() && !frames_fit) {
        sink.refuse("", common::message(common::message_id::export_frames_misfit, {form, form}));
    }
    std::vector<std::size_t> fitting;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i].cell_height == cell_height) {
            fitting.push_back(i);
        } else {
            sink.refuse(picture_name(i),
                        common::message(common::message_id::export_cells_misfit,
                                        {lines(wanted[i].cell_height), form, lines(cell_height), form}));
        }
    }
    return fitting;
}

const std::vector<formats::screen_pair>& pictures_of(const input_file& input, const formats::machine& target) {
    return target == formats::c64 ? input.contents.c64_pictures : input.contents.zx_pictures;
}

using screen_list = std::vector<std::span<const std::uint8_t>>;

// A stream frame is one standard ZX screen: the forms of one such screen
// per file take it.
bool takes_stream_frames(const formats::picture_form& form) {
    return !form.pair && *form.target == formats::zx_spectrum && form.cell_height == zx_files::scr_cell_height;
}

// The picture files of one form: a file per picture when the form holds
// both screens, else the even and the odd screen's file; a stream frame the
// form takes is one file of its own.
void write_picture_form(const formats::picture_form& form, const input_file& input, export_sink& sink) {
    const bool frames_fit = takes_stream_frames(form);
    const auto& frames = input.contents.frames;
    for (std::size_t i = 0; frames_fit && i < frames.size(); ++i) {
        const std::vector<std::uint8_t> screen = render::stream_frame_screen(frames[i].samples, frames[i].attributes);
        sink.write(frame_file_name(input, i, form.extension), form.write(screen_list{screen}));
    }
    const std::string extension = std::string(".") + form.extension;
    for (std::size_t i : fitting_pictures(input, sink, form.name, *form.target, form.cell_height, frames_fit)) {
        const formats::screen_pair& pair = pictures_of(input, *form.target)[i];
        if (form.pair) {
            sink.write(file_name(input, i, extension.c_str()), form.write(screen_list{pair.even, pair.odd}));
            continue;
        }
        sink.write(file_name(input, i, ("-even" + extension).c_str()), form.write(screen_list{pair.even}));
        sink.write(file_name(input, i, ("-odd" + extension).c_str()), form.write(screen_list{pair.odd}));
    }
}

void write_png_file(export_sink& sink, const std::string& name, const picture& image, int scale) {
    const common::result<std::vector<std::uint8_t>> bytes = render::encode_png(enlarge(image, scale));
    if (!bytes) {
        sink.refuse("", name + ": " + bytes.error());
        return;
    }
    sink.write(name, *bytes);
}

// The colours a picture of the machine is shown in, as the options ask.
formats::palette shown_palette(const export_settings& settings, const formats::machine& target) {
    return formats::machine_palette(target, settings.palette_variant, settings.bright_ratio);
}

// Each of the file's pictures of the machine, drawn as the machine shows it
// with its screens blended by `blend_rule`: visit(index, pictures, palette).
template <typename Visit>
void for_each_shown_picture(const input_file& input, const export_settings& settings, const formats::machine& target,
                            formats::colour_mix blend_rule, Visit visit) {
    const formats::palette colours = shown_palette(settings, target);
    const std::vector<formats::screen_pair>& pictures = pictures_of(input, target);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const formats::screen_pair& pair = pictures[i];
        visit(i, render::render_screen_pair(target, pair.even, pair.odd, pair.cell_height, colours, blend_rule),
              colours);
    }
}

void write_png_pictures(const input_file& input, const export_settings& settings, export_sink& sink,
                        const formats::machine& target) {
    for_each_shown_picture(input, settings, target, settings.blend,
                           [&](std::size_t i, const render::screen_pictures& shown, const formats::palette&) {
                               write_png_file(sink, file_name(input, i, "-even.png"), shown.even, settings.scale);
                               write_png_file(sink, file_name(input, i, "-odd.png"), shown.odd, settings.scale);
                               write_png_file(sink, file_name(input, i, "-blend.png"), shown.blended, settings.scale);
                           });
}

void write_png_frames(const input_file& input, const export_settings& settings, export_sink& sink) {
    const auto& frames = input.contents.frames;
    if (frames.empty()) return;
    const formats::palette colours = shown_palette(settings, formats::zx_spectrum);
    const std::size_t sheet_size = std::min(contact_frames, frames.size());
    std::vector<picture> sheet;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const picture image = render::render_stream_frame(frames[i].samples, frames[i].attributes, colours);
        write_png_file(sink, frame_file_name(input, i, "png"), image, settings.scale);
        // Evenly spaced frames, the first and the last among them.
        const std::size_t next = sheet_size == 1 ? 0 : sheet.size() * (frames.size() - 1) / (sheet_size - 1);
        if (sheet.size() < sheet_size && i == next) sheet.push_back(image);
        report_progress(sink, i + 1, frames.size());
    }
    write_png_file(sink, input.stem + "-contact.png", contact_sheet(sheet), settings.scale);
}

// The machines show 50 frames a second: each screen of a pair stays for one
// frame, 2/100 s, the shortest delay browsers honour as it stands. Stream
// frames are shown at 12.5 a second.
constexpr int screen_delay = 2;
constexpr int stream_frame_delay = 8;
// A GIF is built in memory before it is written: a longer stream is refused.
constexpr std::size_t gif_size_limit = std::size_t{512} << 20;
// A stream whose GIF might pass the limit has a few frames spread over it
// encoded first: when the smallest of them times the frames passes the
// limit, the GIF is refused at once, not after minutes of work.
constexpr std::size_t sampled_frames = 8;

// The most a frame of `pixels` can take: LZW codes of at most 12 bits, one
// per pixel at worst, and the blocks and headers around them.
std::size_t largest_frame_size(std::size_t pixels) { return 2 * pixels + 64; }

// The picture's pixels as entries of the palette, `scale` times enlarged:
// each pixel is looked up once, before it is repeated.
std::optional<std::vector<std::uint8_t>> gif_indices(const picture& image, int scale, const formats::palette& colours) {
    std::optional<std::vector<std::uint8_t>> indices = palette_indices(image, colours);
    if (!indices || scale == 1) return indices;
    const auto width = static_cast<std::size_t>(image.width);
    const auto factor = static_cast<std::size_t>(scale);
    const std::size_t row_size = width * factor;
    std::vector<std::uint8_t> enlarged(indices->size() * factor * factor);
    auto out = enlarged.begin();
    for (auto row = indices->cbegin(); row != indices->cend(); row += static_cast<std::ptrdiff_t>(width)) {
        const auto first_line = out;
        for (auto pixel = row; pixel != row + static_cast<std::ptrdiff_t>(width); ++pixel) {
            out = std::fill_n(out, factor, *pixel);
        }
        for (std::size_t line = 1; line < factor; ++line) {
            out = std::copy(first_line, first_line + static_cast<std::ptrdiff_t>(row_size), out);
        }
    }
    return enlarged;
}

class gif_export {
public:
    gif_export(export_sink& sink, std::string name, const formats::palette& colours, int scale, const picture& first)
        : sink_(sink),
          name_(std::move(name)),
          colours_(colours),
          scale_(scale),
          gif_(first.width * scale, first.height * scale, colours, gif_size_limit) {}

    bool add(const picture& image, int delay) {
        if (failed_) return false;
        std::optional<std::vector<std::uint8_t>> indices = gif_indices(image, scale_, colours_);
        if (!indices) return fail(common::message(common::message_id::scrview_outside_palette));
        const common::result<void> added = gif_.add_frame(std::move(*indices), delay);
        return added || fail(added.error());
    }

    void finish() {
        if (failed_) return;
        if (const common::result<void> finished = gif_.finish(); !finished) {
            fail(finished.error());
            return;
        }
        sink_.write(name_, gif_.bytes());
    }

private:
    bool fail(const std::string& reason) {
        sink_.refuse("", common::message(common::message_id::export_no_gif, {name_, reason}));
        failed_ = true;
        return false;
    }

    export_sink& sink_;
    std::string name_;
    const formats::palette& colours_;
    int scale_;
    gif_writer gif_;
    bool failed_ = false;
};

void write_gif_pictures(const input_file& input, const export_settings& settings, export_sink& sink,
                        const formats::machine& target) {
    // A GIF shows the screens in turn; the blend is not among its frames.
    for_each_shown_picture(input, settings, target, formats::colour_mix::light,
                           [&](std::size_t i, const render::screen_pictures& shown, const formats::palette& colours) {
                               gif_export gif(sink, file_name(input, i, ".gif"), colours, settings.scale, shown.even);
                               if (gif.add(shown.even, screen_delay) && gif.add(shown.odd, screen_delay)) gif.finish();
                           });
}

// The bytes the smallest of a few frames spread over the stream takes in a
// GIF, or nothing when one cannot be encoded (the GIF itself then says why).
std::optional<std::size_t> smallest_sampled_frame(const std::vector<stream_frame>& frames,
                                                  const formats::palette& colours, int scale) {
    std::optional<gif_writer> gif;
    std::size_t smallest = SIZE_MAX;
    const std::size_t count = std::min(sampled_frames, frames.size());
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t i = count == 1 ? 0 : n * (frames.size() - 1) / (count - 1);
        const picture image = render::render_stream_frame(frames[i].samples, frames[i].attributes, colours);
        if (!gif) gif.emplace(image.width * scale, image.height * scale, colours, SIZE_MAX);
        std::optional<std::vector<std::uint8_t>> indices = gif_indices(image, scale, colours);
        const std::size_t before = gif->bytes().size();
        if (!indices || !gif->add_frame(std::move(*indices), stream_frame_delay)) return std::nullopt;
        smallest = std::min(smallest, gif->bytes().size() - before);
    }
    return smallest;
}

// Why the stream's GIF cannot fit, told before its frames are encoded.
std::optional<std::string> too_long_for_a_gif(const std::vector<stream_frame>& frames, const formats::palette& colours,
                                              int scale) {
    const picture first = render::render_stream_frame(frames[0].samples, frames[0].attributes, colours);
    const std::size_t pixels = static_cast<std::size_t>(first.width) * static_cast<std::size_t>(first.height) *
                               static_cast<std::size_t>(scale) * static_cast<std::size_t>(scale);
    if (frames.size() <= gif_size_limit / largest_frame_size(pixels)) return std::nullopt;
    const std::optional<std::size_t> smallest = smallest_sampled_frame(frames, colours, scale);
    if (!smallest || frames.size() <= gif_size_limit / std::max<std::size_t>(*smallest, 1)) return std::nullopt;
    return common::message(common::message_id::export_gif_too_long,
                           {std::to_string(gif_size_limit >> 20), std::to_string(frames.size()),
                            std::to_string(std::min(sampled_frames, frames.size())), std::to_string(*smallest)});
}

void write_gif_frames(const input_file& input, const export_settings& settings, export_sink& sink) {
    const auto& frames = input.contents.frames;
    if (frames.empty()) return;
    const formats::palette colours = shown_palette(settings, formats::zx_spectrum);
    if (const std::optional<std::string> reason = too_long_for_a_gif(frames, colours, settings.scale)) {
        sink.refuse("", common::message(common::message_id::export_no_gif, {input.stem + ".gif", *reason}));
        return;
    }
    std::optional<gif_export> gif;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const picture image = render::render_stream_frame(frames[i].samples, frames[i].attributes, colours);
        if (!gif) gif.emplace(sink, input.stem + ".gif", colours, settings.scale, image);
        if (!gif->add(image, stream_frame_delay)) return;
        report_progress(sink, i + 1, frames.size());
    }
    gif->finish();
}

// An animation per picture, its even and odd screen in turn, and one of all
// the stream frames.
void write_gif(const input_file& input, const export_settings& settings, export_sink& sink) {
    write_gif_pictures(input, settings, sink, formats::zx_spectrum);
    write_gif_pictures(input, settings, sink, formats::c64);
    write_gif_frames(input, settings, sink);
}

void write_png(const input_file& input, const export_settings& settings, export_sink& sink) {
    write_png_pictures(input, settings, sink, formats::zx_spectrum);
    write_png_pictures(input, settings, sink, formats::c64);
    write_png_frames(input, settings, sink);
}

// One tape per file with every ZX picture it can show, in file order.
void write_slideshow(const input_file& input, const export_settings&, export_sink& sink) {
    const slideshow_tape tape = make_slideshow(input.contents.zx_pictures);
    for (std::size_t i : tape.left_out) {
        const int height = input.contents.zx_pictures[i].cell_height;
        sink.refuse(picture_name(i), common::message(common::message_id::export_left_out_of_slideshow,
                                                     {lines(height), slideshow_left_out_reason()}));
    }
    if (tape.too_many) {
        sink.refuse("", common::message(common::message_id::export_too_many_pictures,
                                        {std::to_string(slideshow_most_pictures)}));
    } else if (tape.bytes.empty()) {
        sink.refuse("", common::message(common::message_id::export_no_slideshow_picture, {slideshow_heights()}));
    } else {
        sink.write(input.stem + "-slideshow.tap", tape.bytes);
    }
}

// One tape per stream file that plays all its frames.
void write_player(const input_file& input, const export_settings& settings, export_sink& sink) {
    const player_tape tape = make_player(input.contents.frames, settings.pace);
    if (tape.too_many) {
        sink.refuse("",
                    common::message(common::message_id::export_too_many_frames, {std::to_string(player_most_frames)}));
    } else if (tape.bytes.empty()) {
        sink.refuse("", common::message(common::message_id::scrview_no_stream_frames));
    } else {
        sink.write(input.stem + "-player.tap", tape.bytes);
    }
}

}  // namespace

const std::vector<export_format>& export_formats() {
    static const std::vector<export_format> all = [] {
        std::vector<export_format> chosen;
        for (const formats::picture_form& form : formats::picture_forms()) {
            chosen.push_back(
                {form.name, form.label, [&form](const input_file& input, const export_settings&, export_sink& sink) {
                     write_picture_form(form, input, sink);
                 }});
        }
        chosen.insert(chosen.end(), {
                                        {"png", "PNG", write_png},
                                        {"gif", "GIF", write_gif},
                                        {"slideshow", "slideshow", write_slideshow},
                                        {"player", "player", write_player},
                                    });
        return chosen;
    }();
    return all;
}

const export_format* find_export_format(const std::string& name) {
    for (const export_format& format : export_formats()) {
        if (name == format.name) return &format;
    }
    return nullptr;
}

}  // namespace scrview
