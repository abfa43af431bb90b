#include "scrview/picture.h"

#include <algorithm>

#include "common/png_writer.h"

namespace scrview {
namespace {

std::uint8_t component(std::int32_t value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

void picture::set(int x, int y, const rgb& colour) {
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
    p[0] = component(colour.red);
    p[1] = component(colour.green);
    p[2] = component(colour.blue);
}

rgb picture::at(int x, int y) const {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
}

picture blend(const picture& even, const picture& odd) {
    picture mixed(even.width, even.height);
    for (std::size_t i = 0; i < mixed.pixels.size(); ++i) {
        mixed.pixels[i] = static_cast<std::uint8_t>((even.pixels[i] + odd.pixels[i]) >> 1);
    }
    return mixed;
}

picture enlarge(const picture& source, int factor) {
    if (factor == 1) return source;
    picture large(source.width * factor, source.height * factor);
    for (int y = 0; y < large.height; ++y) {
        for (int x = 0; x < large.width; ++x) large.set(x, y, source.at(x / factor, y / factor));
    }
    return large;
}

picture contact_sheet(std::span<const picture> frames) {
    constexpr int per_row = 4;
    constexpr int gap = 4;
    if (frames.empty()) return {};
    const int thumb_w = frames[0].width / 2;
    const int thumb_h = frames[0].height / 2;
    const int columns = std::min<int>(per_row, static_cast<int>(frames.size()));
    const int rows = (static_cast<int>(frames.size()) + per_row - 1) / per_row;
    picture sheet(gap + columns * (thumb_w + gap), gap + rows * (thumb_h + gap));
    std::fill(sheet.pixels.begin(), sheet.pixels.end(), std::uint8_t{32});
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int left = gap + static_cast<int>(i % per_row) * (thumb_w + gap);
        const int top = gap + static_cast<int>(i / per_row) * (thumb_h + gap);
        for (int y = 0; y < thumb_h; ++y) {
            for (int x = 0; x < thumb_w; ++x) {
                const rgb a = frames[i].at(2 * x, 2 * y), b = frames[i].at(2 * x + 1, 2 * y);
                const rgb c = frames[i].at(2 * x, 2 * y + 1), d = frames[i].at(2 * x + 1, 2 * y + 1);
                sheet.set(left + x, top + y,
                          {(a.red + b.red + c.red + d.red) / 4, (a.green + b.green + c.green + d.green) / 4,
                           (a.blue + b.blue + c.blue + d.blue) / 4});
            }
        }
    }
    return sheet;
}

std::string save_png(const std::string& path, const picture& image) {
    std::string error;
    if (!common::write_png_rgb(path, static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height),
                               image.pixels, error)) {
        return error;
    }
    return {};
}

}  // namespace scrview
