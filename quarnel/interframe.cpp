#include "quarnel/interframe.h"

#include <algorithm>

#include "formats/zx_screen.h"

namespace quarnel {
namespace {

using formats::zx_screen::attribute;

}  // namespace

void smooth_attributes(attribute_table& attributes, attribute_table& previous) {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const attribute a = attribute::of(attributes[i]);
        const attribute p = attribute::of(previous[i]);
        previous[i] = attributes[i];
        // The mean of the colour numbers, not of the colours' channels.
        attributes[i] = attribute{(a.ink + p.ink) / 2, (a.paper + p.paper) / 2, true, false}.byte();
    }
}

// Remembers what was output, so that where nothing clamps the mean of two
// consecutive frames' outputs equals the current value.
void bias_samples(sample_grid& grid, luma_table& previous) {
    for (int r = 0; r < sample_rows; ++r) {
        for (int c = 0; c < sample_columns; ++c) {
            std::int32_t& stored = previous[static_cast<std::size_t>(r * sample_columns + c)];
            sample_cell& s = grid.sample(r, c);
            const std::int32_t v = std::min(std::max(2 * s.luma - stored, 0), 255);
            s.luma = v;
            stored = v;
        }
    }
}

}  // namespace quarnel
