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
#include "parvolin/convert/match.h"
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

struct decoded_picture {
    parvolin::source_picture words;
    parvolin::display_buffer view;
};

void check_view_matches_words(const decoded_picture& picture) {
    const std::span<const std::uint8_t> view = picture.view.bytes();
    check(view.size() == picture.words.pixels.size() * 4, "display copy size");
    for (std::size_t i = 0; i < picture.words.pixels.size(); ++i) {
        std::uint32_t shown;
        std::memcpy(&shown, &view[4 * i], sizeof shown);
        check(shown == picture.words.pixels[i], "display copy shows the decoded colour");
    }
}

std::optional<decoded_picture> decode(input bytes) {
    const std::optional<std::uint64_t> pixels = announced_pixels(bytes);
    if (pixels && *pixels > max_picture_pixels) return std::nullopt;
    common::unique_file file = memory_file(bytes);
    try {
        parvolin::picture_decoder decoder(file.get());
        check(pixels && *pixels == std::uint64_t{decoder.width()} * decoder.height(), "decoded at the announced size");
        decoded_picture picture{parvolin::source_picture(decoder.width(), decoder.height()),
                                parvolin::display_buffer(static_cast<int>(decoder.width()),
                                                         static_cast<int>(decoder.height()), parvolin::rgb888_format)};
        decoder.load_picture(picture.words, picture.view);
        decoder.finish();
        check_view_matches_words(picture);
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
parvolin::selection whole_width(const parvolin::settings& config, const decoded_picture& picture) {
    return {0, 0, std::max(config.width, static_cast<int>(picture.words.width))};
}

void scale(const parvolin::settings& config, const decoded_picture& picture, const parvolin::selection& region,
           conversion_tables& tables, parvolin::display_buffer& scaled_view) {
    parvolin::scale_selection(config, picture.words, region, tables.raster, tables.cells, scaled_view, null_output());
    check_scaled_colours(config, tables.raster);
}

}  // namespace

void parvolin_jpeg(input bytes) {
    const std::optional<decoded_picture> picture = decode(bytes);
    if (!picture) return;
    static const parvolin::settings zx = settings_for({});
    static const parvolin::settings c64 = settings_for({"-v"});
    for (const parvolin::settings* config : {&zx, &c64}) {
        parvolin::display_buffer scaled_view(config->width, config->height, parvolin::rgb888_format);
        const int middle_x = static_cast<int>(picture->words.width / 2);
        const int middle_y = static_cast<int>(picture->words.height / 2);
        // The default region at the corner, the whole width, and a region
        // that reaches past the right and bottom edges.
        for (const parvolin::selection& region :
             {parvolin::selection{0, 0, config->width}, whole_width(*config, *picture),
              parvolin::selection{middle_x, middle_y, config->width}}) {
            scale(*config, *picture, region, shared_tables(), scaled_view);
        }
    }
}

void parvolin_picture(input bytes) {
    const std::optional<decoded_picture> picture = decode(bytes);
    if (!picture) return;
    static const parvolin::settings config = settings_for({});
    conversion_tables& tables = shared_tables();
    parvolin::display_buffer scaled_view(config.width, config.height, parvolin::rgb888_format);
    scale(config, *picture, whole_width(config, *picture), tables, scaled_view);
    parvolin::match_picture(config, tables.raster, tables.cells, tables.work, scaled_view, {}, null_output());
    finish_conversion(config, tables, scaled_view);
}

}  // namespace fuzz
