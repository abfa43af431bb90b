#pragma once
// The numbers of the light mode (colour_mix::light). Dots side by side,
// like the two screens shown in turn, fuse in the eye as the mean of their
// light, so that mode matches and dithers in light: the raster becomes
// light before the matching (raster_to_light), the dithering carries its
// error in light, and the colour search carries the error along its path
// and measures its distances in light too. Integers and tables only, so
// that every machine converts to the same bytes.

#include <array>
#include <cstdint>
#include <vector>

#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/work_raster.h"

namespace parvolin {

// Light as the raster and the dithering hold it: white is 255 x 4096, so
// that the error the dithering carries stays finer than a level even in
// the darkest tones (level 1 is 312 units of it).
inline constexpr std::int32_t light_white = 255 * 4096;

// The colour search's coarser units: quarter levels of light, white 1020.
// Its lanes hold every value in 16 bits and every sum of a path in 31.
inline constexpr int search_light_shift = 10;
inline constexpr std::int32_t search_light_white = light_white >> search_light_shift;

// The light of a level, from the exact tables of the light mix; levels
// beyond 0..255 are held to them first.
std::int32_t light_of_level(int level);

// Light in the search's units, rounded to the nearest.
constexpr std::int32_t search_light(std::int32_t light) {
    return (light + (1 << (search_light_shift - 1))) >> search_light_shift;
}

// The light of a colour whose components are levels.
rgb light_of(const rgb& levels);

// The colours a cell may be given, as a solid in light: the convex hull of
// their lights, which holds every mix of them. A colour outside it no
// mixing reaches: left as it is, the error diffusion would carry an error
// that never gets paid, and lean on the few colours nearest to it (the
// C-64's yellow under a saturated orange, which comes out olive). It is
// moved instead into the solid, on the line towards the grey of the same
// luminance: it keeps its luminance and, as near as that line keeps it,
// its hue, and loses only saturation. Colours that span no solid (a grey
// palette, fixed colours in one plane) move nothing.
class gamut {
public:
    explicit gamut(const std::vector<rgb>& corners);

    bool solid() const { return !faces_.empty(); }
    rgb mapped(const rgb& light) const;

private:
    // The points x inside satisfy normal . x <= offset.
    struct face {
        std::array<std::int64_t, 3> normal;
        std::int64_t offset;
    };
    rgb anchor_for(const rgb& light) const;

    std::vector<face> faces_;
    // The greys inside the solid run from grey_low_ to grey_high_, when
    // there are any; otherwise colours move towards the centre_.
    bool greys_inside_ = false;
    std::int32_t grey_low_ = 0;
    std::int32_t grey_high_ = 0;
    rgb centre_{};
};

// The solid of the colours the conversion's cells may be given: the fixed
// colours, or the palette's entries the search tries.
gamut gamut_of(const conversion_request& request);

// Turns the picture's pixels of the raster into light for the light mode:
// every component held to min_sat..max_sat and to the levels 0..255, to
// light, then into the gamut of the request's colours. The guard elements
// stay as they are.
void raster_to_light(const conversion_request& request, work_raster& raster);

}  // namespace parvolin
