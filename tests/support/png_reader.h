#pragma once
// Reads a PNG file back as 8-bit RGB, for checking what a program drew.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace test_support {

struct rgb_image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // three bytes per pixel

    struct colour {
        int red, green, blue;
        friend bool operator==(const colour&, const colour&) = default;
    };
    colour at(int x, int y) const {
        const std::uint8_t* p = &pixels[static_cast<std::size_t>(y * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Throws when the file cannot be read as PNG.
rgb_image read_png_rgb(const std::filesystem::path& path);

}  // namespace test_support
