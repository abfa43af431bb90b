#pragma once
// Plain RGB pictures: what the machines would show.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/palette.h"

namespace render {

using formats::rgb;

struct picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // three bytes per pixel, rows from the top

    picture() = default;
    picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 3) {}

    // Components outside 0..255 are held to it.
    void set(int x, int y, const rgb& colour);
    rgb at(int x, int y) const;
};

// What the eye sees when two screens alternate: every component the
// average of the two, rounded down.
picture blend(const picture& even, const picture& odd);

// The picture as the bytes of an 8-bit RGB PNG file, or false with the
// reason in `error`.
bool encode_png(const picture& image, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace render
