// JPEG pictures as parvolin takes them: read and decoded into the source
// words, scaled into the work raster and taken along the program's road
// into the screens of the output file.

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include <jpeglib.h>

#include "fuzz/harness_support.h"
#include "fuzz/parvolin_harness.h"
#include "parvolin/output/screen_file.h"
#include "parvolin/picture/picture_sequence.h"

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

// The picture read as the program reads it, or nothing when the harness
// skips it as too large.
std::optional<parvolin::loaded_picture> load(input bytes) {
    const std::optional<std::uint64_t> pixels = announced_pixels(bytes);
    if (pixels && *pixels > max_picture_pixels) return std::nullopt;
    parvolin::loaded_picture picture = parvolin::load_picture("picture.jpg", memory_file(bytes));
    check(picture.opened, "a file in memory opens");
    if (picture.decoder) {
        check(pixels && *pixels == std::uint64_t{picture.decoder->width()} * picture.decoder->height(),
              "decoded at the announced size");
        check(picture.picture.has_value(), "memory for a picture of a million pixels");
    }
    if (!picture.decoding) check(!picture.decoding.error().empty(), "the library told why it gave up");
    return picture;
}

void check_scaled_colours(const parvolin::conversion_request& config, const parvolin::work_raster& raster) {
    for (int y = 0; y < config.height(); ++y) {
        for (int x = 0; x < config.width(); ++x) {
            const parvolin::rgb& c = raster.at(x, y);
            for (std::int32_t v : {c.red, c.green, c.blue}) check(v >= 0 && v <= 255, "scaled colour in 0..255");
        }
    }
}

// The report, caught in memory to look at.
struct memory_stream {
    memory_stream() : file(open_memstream(&buffer, &size)) {}
    ~memory_stream() {
        file.reset();
        std::free(buffer);
    }
    std::span<const std::uint8_t> bytes() {
        std::fflush(file.get());
        return {reinterpret_cast<const std::uint8_t*>(buffer), size};
    }
    char* buffer = nullptr;
    std::size_t size = 0;
    common::unique_file file;
};

}  // namespace

void parvolin_jpeg(input bytes) {
    static const parvolin::conversion_request zx = settings_for({}).request;
    static const parvolin::conversion_request c64 = settings_for({"-v"}).request;
    static parvolin::converter zx_conversion(zx);
    static parvolin::converter c64_conversion(c64);
    std::optional<parvolin::loaded_picture> picture = load(bytes);
    if (!picture || !picture->picture || !picture->decoding) return;
    const parvolin::source_picture& words = *picture->picture;
    for (parvolin::converter* conversion : {&zx_conversion, &c64_conversion}) {
        const parvolin::conversion_request& config = conversion->request();
        const int middle_x = static_cast<int>(words.width / 2);
        const int middle_y = static_cast<int>(words.height / 2);
        // The default region at the corner, the whole width, and a region
        // that reaches past the right and bottom edges.
        for (const parvolin::selection& region : {parvolin::selection{0, 0, config.width()}, whole_width(config, words),
                                                  parvolin::selection{middle_x, middle_y, config.width()}}) {
            parvolin::conversion_observer quiet;
            conversion->scale(words, region, quiet);
            check_scaled_colours(config, conversion->raster());
        }
    }
}

// The program's road of one picture, the whole width selected, into an
// output file in memory.
void parvolin_picture(input bytes) {
    static const parvolin::command_line line = settings_for({});
    const parvolin::conversion_request& config = line.request;
    static parvolin::converter conversion(config);
    std::optional<parvolin::loaded_picture> picture = load(bytes);
    if (!picture) return;
    memory_stream output;
    parvolin::picture_sequence sequence(line, conversion, output.file.get(), null_output());
    converting_front_end front_end(config);
    const parvolin::picture_outcome outcome = sequence.run(*picture, front_end);
    const std::span<const std::uint8_t> written = output.bytes();
    if (outcome == parvolin::picture_outcome::undecodable) {
        check(!picture->decoding.ok(), "a picture given up on has the library's reason");
        check(written.empty(), "a picture given up on leaves nothing in the file");
        return;
    }
    // The library may give up only after the last scanline, once the
    // screens are saved; then they are whole.
    check(outcome != parvolin::picture_outcome::saved_with_damage || !picture->decoding.ok(),
          "a picture saved despite damage has the library's reason");
    check(outcome == parvolin::picture_outcome::saved || outcome == parvolin::picture_outcome::saved_with_damage,
          "a picture that decodes is converted and saved");
    check_screen_bytes(config, written);
}

}  // namespace fuzz
