#pragma once
// PNG output through libpng, for the viewers and for test fixtures.

#include <png.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

namespace common {

struct png_layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 8;                                 // 1, 2, 4, 8 or 16, as PNG allows per colour type
    int colour_type = PNG_COLOR_TYPE_RGB;              // any PNG_COLOR_TYPE_*
    std::vector<std::array<std::uint8_t, 3>> palette;  // PLTE, palette pictures only
    std::vector<std::uint8_t> palette_alpha;           // tRNS, palette pictures only
    bool interlaced = false;                           // Adam7, rows in seven passes
};

// Bytes of one packed row as PNG stores it (16-bit samples big-endian).
std::size_t png_row_bytes(const png_layout& layout);

// Encodes rows packed one after another, png_row_bytes() each, into the
// bytes of a PNG file, or says why it cannot.
result<std::vector<std::uint8_t>> encode_png(const png_layout& layout, std::span<const std::uint8_t> pixels);

// The same, written to `path`; the reason names the file.
result<void> write_png(const std::string& path, const png_layout& layout, std::span<const std::uint8_t> pixels);

// The common case: 8-bit RGB, three bytes per pixel.
result<void> write_png_rgb(const std::string& path, std::uint32_t width, std::uint32_t height,
                           std::span<const std::uint8_t> rgb);

}  // namespace common
