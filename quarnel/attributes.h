#pragma once
// One ZX attribute per 2 x 2 block of samples, and the samples stretched
// between its paper and ink.

#include <cstdint>

#include "quarnel/samples.h"

namespace quarnel {

struct zx_colour {
    int number = 0;         // ZX colour number 0..7
    std::int32_t luma = 0;  // luma_of with 256 per present channel
};

// The ZX colour made of the cell's n strongest channels (ties: red, green, blue).
zx_colour dominant_colour(const sample_cell& cell, int n);

inline constexpr std::int32_t default_shrink_ceiling = 64;

void choose_attributes(sample_grid& grid, attribute_table& attributes, std::int32_t shrink_ceiling);

}  // namespace quarnel
