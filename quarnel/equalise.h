#pragma once
// Sample sums to averages and luminance, and the histogram equalisations of
// the channels (col) and the luminance (equ).

#include <cstdint>

#include "quarnel/samples.h"

namespace quarnel {

// Sums to channel averages, luminance and the four histograms.
void normalise_cells(std::int64_t used_area, sample_grid& grid, histograms& counts);
void equalise_channels(sample_grid& grid, histograms& counts);
void equalise_luma(sample_grid& grid, histograms& counts);

}  // namespace quarnel
