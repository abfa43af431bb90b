#pragma once
// Plain RGB pictures: what the machines would show, ready to be saved as PNG.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "parvolin/settings/palette.h"

namespace scrview {

using parvolin::rgb;

struct picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // three bytes per pixel, rows from the top

    picture() = default;
    picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 3) {}

    void set(int x, int y, const rgb& colour);
    rgb at(int x, int y) const;
};

// What the eye sees when two screens alternate: every component the
// average of the two, rounded down.
picture blend(const picture& even, const picture& odd);

// Each pixel becomes a factor x factor square.
picture enlarge(const picture& source, int factor);

// Thumbnails at half size, four to a row, on a dark background.
picture contact_sheet(std::span<const picture> frames);

// Returns an empty string on success, else what went wrong.
std::string save_png(const std::string& path, const picture& image);

}  // namespace scrview
