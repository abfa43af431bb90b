// JPEG pictures as parvolin takes them: decoded into the source words and
// the display copy, scaled into the work raster and converted into the
// screens of the output file.

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>

#include <jpeglib.h>

#include "fuzz/harness_support.h"
#include "fuzz/parvolin_harness.h"
#include "parvolin/convert/conversion.h"
#include "parvolin/view/picture_buffers.h"
#include "parvolin/view/picture_decoder.h"

namespace fuzz {
namespace {

struct quiet_errors {
    jpeg_error_mgr base;  // first, so that the library's pointer leads back here
    std::jmp_buf jump;
};

void leave_probe(j_common_ptr info) { std::longjmp(reinterpret_cast<quiet_errors*>(info->err)->jump, 1); }
void say_nothing(j_common_ptr) {}

// The picture size the header announces, read before anything is decoded:
// the decoder sets up its buffers for that size at once.
std::optional<std::uint64_t> announced_pixels(input bytes) {
    jpeg_decompress_struct info{};
    quiet_errors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leave_probe;
    errors.base.output_message = say_nothing;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    std::optional<std::uint64_t> pixels;
    if (jpeg_read_header(&info, FALSE) == JPEG_HEADER_OK) pixels = std::uint64_t{info.image_width} * info.image_height;
    jpeg_destroy_decompress(&info);
    return pixels;
}

void check_view_matches_words(const parvolin::picture_buffers& picture) {
    const std::span<const std::uint8_t> view = picture.src_view.bytes();
    check(view.size() == picture.src_rgb.pixels.size() * 4, "display copy size");
    for (std::size_t i = 0; i < picture.src_rgb.pixels.size(); ++i) {
        std::uint32_t shown;
        std::memcpy(&shown, &view[4 * i], sizeof shown);
        check(shown == picture.src_rgb.pixels[i], "display copy shows the decoded colour");
    }
}

// The picture decoded into the buffers the program obtains for it, the
// target-sized ones for `config`.
std::optional<parvolin::picture_buffers> decode(input bytes, const parvolin::settings& config) {
    const std::optional<std::uint64_t> pixels = announced_pixels(bytes);
    if (pixels && *pixels > max_picture_pixels) return std::nullopt;
    common::unique_file file = memory_file(bytes);
    try {
        parvolin::picture_decoder decoder(file.get());
        check(pixels && *pixels == std::uint64_t{decoder.width()} * decoder.height(), "decoded at the announced size");
        std::optional<parvolin::picture_buffers> picture =
            parvolin::obtain_picture_buffers(config, parvolin::rgb888_format, decoder.width(), decoder.height());
        check(picture.has_value(), "buffers for a picture of a million pixels");
        decoder.load_picture(picture->src_rgb, picture->src_view);
        decoder.finish();
        check_view_matches_words(*picture);
        return picture;
    } catch (const parvolin::fatal_error& error) {
        check(error.reported && !error.message.empty(), "the library told why it gave up");
        return std::nullopt;
    }
}

void check_scaled_colours(const parvolin::settings& config, const parvolin::work_raster& raster) {
    for (int y = 0; y < config.height; ++y) {
        for (int x = 0; x < config.width; ++x) {
            const parvolin::rgb& c = raster.at(x, y);
            for (std::int32_t v : {c.red, c.green, c.blue}) check(v >= 0 && v <= 255, "scaled colour in 0..255");
        }
    }
}

// The whole width of the picture, as a user selects it: never narrower
// than the target raster.
parvolin::selection whole_width(const parvolin::settings& config, const parvolin::source_picture& picture) {
    return {0, 0, std::max(config.width, static_cast<int>(picture.width))};
}

void scale(const parvolin::settings& config, const parvolin::source_picture& picture,
           const parvolin::selection& region, conversion_tables& tables, parvolin::display_buffer& scaled_view) {
    parvolin::scale_selection(config, picture, region, tables.raster, tables.cells, scaled_view, null_output());
    check_scaled_colours(config, tables.raster);
}

}  // namespace

void parvolin_jpeg(input bytes) {
    static const parvolin::settings zx = settings_for({});
    static const parvolin::settings c64 = settings_for({"-v"});
    std::optional<parvolin::picture_buffers> picture = decode(bytes, zx);
    if (!picture) return;
    const parvolin::source_picture& words = picture->src_rgb;
    for (const parvolin::settings* config : {&zx, &c64}) {
        parvolin::display_buffer scaled_view(config->width, config->height, parvolin::rgb888_format);
        const int middle_x = static_cast<int>(words.width / 2);
        const int middle_y = static_cast<int>(words.height / 2);
        // The default region at the corner, the whole width, and a region
        // that reaches past the right and bottom edges.
        for (const parvolin::selection& region :
             {parvolin::selection{0, 0, config->width}, whole_width(*config, words),
              parvolin::selection{middle_x, middle_y, config->width}}) {
            scale(*config, words, region, shared_tables(), scaled_view);
        }
    }
}

void parvolin_picture(input bytes) {
    static const parvolin::settings config = settings_for({});
    std::optional<parvolin::picture_buffers> picture = decode(bytes, config);
    if (!picture) return;
    conversion_tables& tables = shared_tables();
    scale(config, picture->src_rgb, whole_width(config, picture->src_rgb), tables, picture->scaled_view);
    parvolin::run_conversion(config, tables.raster, tables.cells, tables.work, picture->scaled_view, {},
                             null_output());
    check_screens(config, tables.cells);
}

}  // namespace fuzz
