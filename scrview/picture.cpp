/*
 * Turns rendered pictures into larger or smaller ones: enlarge repeats pixels, and contact_sheet
 * averages each frame down and sets the results in a grid. Both build a new picture and leave
 * their input as it was.
 */
#include "scrview/picture.h"

#include <algorithm>

namespace scrview {

using render::rgb;

picture enlarge(const picture& source, int factor) {
    if (factor == 1) return source;
    picture large(source.width * factor, source.height * factor);
    for (int y = 0; y < large.height; ++y) {
        // With factor 3, columns 0 to 2 all read source column 0.
        for (int x = 0; x < large.width; ++x) large.set(x, y, source.at(x / factor, y / factor));
    }
    return large;
}

picture contact_sheet(std::span<const picture> frames) {
    constexpr int per_row = 4;
    constexpr int gap = 4;
    if (frames.empty()) return {};
    // The first frame sets the thumbnail size, so the others must be at least as large. Six frames
    // of 320 x 200 give 4 columns, (6 + 3) / 4 = 2 rows and a sheet of 660 x 212.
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
                // Each thumbnail pixel is the mean of a 2 x 2 block, rounded down; an odd last row
                // or column is left out.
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

}  // namespace scrview
