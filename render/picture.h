#pragma once
// Plain RGB pictures: what the machines would show.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"
#include "formats/colour_mix.h"
#include "formats/palette.h"

namespace render {

using formats::rgb;

struct picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // three bytes per pixel, rows from the top

    picture() = default;
    picture(int w, int h) : width(w), height(h), pixels(byte_offset(0, h)) {}

    // Components outside 0..255 are held to it.
    void set(int x, int y, const rgb& colour);
    rgb at(int x, int y) const;

private:
    // Where pixel (x, y) starts in `pixels`; coordinates are never negative.
    std::size_t byte_offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    }
};

// What the eye sees when two screens alternate: every component the mean
// of the two lights, or with colour_mix::average the mean of the numbers
// rounded down, as parvolin's own preview modes show it.
picture blend(const picture& even, const picture& odd, formats::colour_mix rule = formats::colour_mix::light);

}  // namespace render
