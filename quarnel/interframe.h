#pragma once
// The filters that carry state from one frame to the next: attributes
// smoothed against the previous frame's (avg) and samples biased towards the
// previous frame's luminance (frm).

#include "quarnel/samples.h"

namespace quarnel {

void smooth_attributes(attribute_table& attributes, attribute_table& previous);
void bias_samples(sample_grid& grid, luma_table& previous);

}  // namespace quarnel
