#pragma once
// The pieces of colour matching one cell at a time: a candidate set of four
// palette colours is scored by a one-dimensional error diffusion along a
// fixed path through the cell (the search, colour_search.h, tries them
// all; the lowest sum wins). The picture-level driver is match_picture.h.

#include <array>
#include <cstdint>
#include <vector>

#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion_request.h"

namespace parvolin {

// Carried from pixel to pixel along one candidate's path. Wider than the
// raster's components: a clamped value anywhere in the int range minus a
// mix does not fit an int.
struct running_error {
    std::int64_t red = 0;
    std::int64_t green = 0;
    std::int64_t blue = 0;
};

struct pixel_position {
    int x;
    int y;
    friend bool operator==(const pixel_position&, const pixel_position&) = default;
};

// The order in which a candidate visits the pixels of cell (row, col):
// the lines in serpentine order, then the columns in serpentine order, so
// that every pixel is scored twice and error flows both ways.
std::vector<pixel_position> cell_path(int row, int col, int cell_height);

// What the search compares, in which units. With the mean of the numbers
// (parvolin's mixes) the levels themselves: the pixel plus the error it
// carries is held to min_sat..max_sat, and each hold costs `penalty`. With
// the light mixes, light in quarter levels (search_light), for the eye
// sees the mean of the dots' light: the raster holds light already
// (raster_to_light), the mixes are taken to light, and the hold reaches a
// whole white below the lower limit, so that the light a bright dot
// overshoots in a dark area is paid back by the dark pixels after it
// rather than forgotten (which lightens every dark area); above the upper
// limit is only light no colour gives. A level squared is 16 quarter
// levels squared: the penalty is counted in those.
struct search_space {
    bool light = false;
    int min_value = 0;
    int max_value = 255;
    score penalty = 40000;

    // A raster element, and a mix, in the search's units.
    rgb pixel(const rgb& element) const;
    rgb mix(const rgb& levels) const;
    std::array<rgb, 4> mixes(const std::array<rgb, 4>& levels) const;
};

search_space search_space_of(const conversion_request& request);

// Maps the pixel plus the running error, held to the space's limits, to
// the nearest mix (equal distances go to the higher mix number), leaves
// the remaining error in `error` and returns the squared distance plus
// the penalty for every held component. Pixel and mixes in the space's
// units.
score nearest_mix(const search_space& space, const std::array<rgb, 4>& mixes, const rgb& pixel, running_error& error);
// The same in sums of `sum_type`: `score` for any request, std::int64_t
// where the caller has made sure that no distance or sum leaves it
// (narrow_sums_fit), which machines without 128-bit arithmetic, such as
// WebAssembly, add several times faster.
template <class sum_type>
sum_type nearest_mix_in(const search_space& space, const std::array<rgb, 4>& mixes, const rgb& pixel,
                        running_error& error);

// Whether distances and sums along a cell's path fit std::int64_t, with
// every mix component within mix_low..mix_high (in the space's units) and
// the raster's pixels anywhere in the int range.
bool narrow_sums_fit(const search_space& space, int mix_low, int mix_high);

}  // namespace parvolin
