/*
 * Packs pixel rows into a PNG in memory with libpng and, if asked, writes the finished bytes to a
 * file. The pixel count is checked against the layout first, and libpng gets pointers into the
 * caller's pixels, not copies. Its errors come back by longjmp into write_rows, which answers
 * false with the text left in png_messages; encode_png makes a failure of that, and write_png puts
 * the path in front. The target is opened only after the encoding succeeded, so a refused picture
 * leaves an existing file as it was.
 */
#include "common/png_writer.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include "common/messages.h"
#include "common/png_messages.h"
#include "common/unique_file.h"

namespace common {
namespace {

// An unknown colour type gives 0, which makes the row size 0, and encode_png refuses that before
// libpng is called.
int channels_of(int colour_type) {
    switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0;
    }
}

void append_to_vector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// libpng leaves this function through longjmp on any error, so it holds no
// object with a destructor; the callers own the rows, palette and output.
bool write_rows(std::vector<std::uint8_t>* out, const png_layout& layout, png_bytepp rows, png_colorp palette,
                int palette_size, png_messages& messages) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &messages, on_png_error, on_png_warning);
    if (!png) {
        std::snprintf(messages.error.data(), messages.error.size(), "%s",
                      message_text(message_id::png_no_writer).data());
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(messages.error.data(), messages.error.size(), "%s",
                      message_text(message_id::png_no_info_block).data());
        return false;
    }
    // Set before the calls below, since an error in one of them jumps back here with its text
    // already stored; both structures are freed on this path too.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, append_to_vector, no_flush);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bit_depth, layout.colour_type,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette_size > 0) png_set_PLTE(png, info, palette, palette_size);
    if (!layout.palette_alpha.empty()) {
        png_set_tRNS(png, info, layout.palette_alpha.data(), static_cast<int>(layout.palette_alpha.size()), nullptr);
    }
    png_set_rows(png, info, rows);
    // Writes header, rows and end in one call. No transform is asked for, so the rows must already
    // be packed the way PNG stores them.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::size_t png_row_bytes(const png_layout& layout) {
    const std::size_t bits = std::size_t{layout.width} * static_cast<std::size_t>(channels_of(layout.colour_type)) *
                             static_cast<std::size_t>(layout.bit_depth);
    // Rounds up to whole bytes, as each row starts on a new one: 10 pixels of 1-bit grey are 10
    // bits, (10 + 7) / 8 = 2 bytes.
    return (bits + 7) / 8;
}

result<std::vector<std::uint8_t>> encode_png(const png_layout& layout, std::span<const std::uint8_t> pixels) {
    const std::size_t row_bytes = png_row_bytes(layout);
    // A row size of 0 covers both a zero width and an unknown colour type.
    if (row_bytes == 0 || layout.height == 0 || pixels.size() != row_bytes * layout.height) {
        return failure{failure_kind::refused, std::string(message_text(message_id::png_size_mismatch))};
    }
    std::vector<png_bytep> rows(layout.height);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        // libpng's row type is not const, but writing only reads the rows.
        rows[y] = const_cast<png_bytep>(pixels.data() + y * row_bytes);
    }
    std::vector<png_color> palette;
    for (const auto& entry : layout.palette) palette.push_back({entry[0], entry[1], entry[2]});
    std::vector<std::uint8_t> out;
    png_messages messages;
    if (!write_rows(&out, layout, rows.data(), palette.data(), static_cast<int>(palette.size()), messages)) {
        return failure{failure_kind::refused, messages.error.data()};
    }
    return out;
}

result<void> write_png(const std::string& path, const png_layout& layout, std::span<const std::uint8_t> pixels) {
    const result<std::vector<std::uint8_t>> bytes = encode_png(layout, pixels);
    if (!bytes) return failure{bytes.kind(), path + ": " + bytes.error()};
    unique_file file = open_file(path.c_str(), "wb");
    if (!file) return failure{failure_kind::io, message(message_id::cannot_create_file, {path})};
    // The close is checked as well, since buffered bytes may fail to reach the file only then.
    if (!write_bytes(file.get(), *bytes) || !close_checked(file))
        return failure{failure_kind::io, message(message_id::cannot_write_file, {path})};
    return {};
}

result<void> write_png_rgb(const std::string& path, std::uint32_t width, std::uint32_t height,
                           std::span<const std::uint8_t> rgb) {
    // The other fields keep their defaults, 8-bit RGB without interlacing, so a 2 by 2 picture
    // needs 2 * 3 * 2 = 12 bytes.
    png_layout layout;
    layout.width = width;
    layout.height = height;
    return write_png(path, layout, rgb);
}

}  // namespace common
