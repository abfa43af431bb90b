#include "quarnel/equalise.h"

#include <limits>

namespace quarnel {
namespace {

// Every sample adds 255 to one bin, so a running sum over the 3072 samples
// is already on the scale 0..255.
constexpr std::int32_t bin_step = 255;
constexpr std::int32_t sample_count = sample_rows * sample_columns;

template <typename Visit>
void for_each_sample(sample_grid& grid, Visit visit) {
    for (int r = 0; r < sample_rows; ++r) {
        for (int c = 0; c < sample_columns; ++c) visit(grid.sample(r, c));
    }
}

// Turns a histogram range into its cumulative map in place.
void make_cumulative_map(std::int32_t* bins) {
    std::int32_t running = 0;
    for (int v = 0; v < 256; ++v) {
        running += bins[v];
        bins[v] = running / sample_count;
    }
}

}  // namespace

void normalise_cells(std::int64_t used_area, sample_grid& grid, histograms& counts) {
    counts = histograms{};
    // Up to about 4K frames the product stays within 32 bits, where the
    // processor divides several times faster; larger frames take 64 bits.
    const bool area_fits = used_area <= std::numeric_limits<std::uint32_t>::max();
    auto average = [used_area, area_fits](std::int32_t sum) {
        const std::int64_t product = std::int64_t{sum} * pixel_weight;
        if (area_fits && product >= 0 && product <= std::numeric_limits<std::uint32_t>::max()) {
            const auto narrow = static_cast<std::uint32_t>(product);
            return static_cast<std::int32_t>(narrow / static_cast<std::uint32_t>(used_area));
        }
        return static_cast<std::int32_t>(product / used_area);
    };
    // Sample values (0..255) index the bins directly.
    std::int32_t* const red_bins = counts.channels.data();
    std::int32_t* const green_bins = red_bins + 256;
    std::int32_t* const blue_bins = red_bins + 512;
    std::int32_t* const luma_bins = counts.luma.data();
    for_each_sample(grid, [&](sample_cell& s) {
        s.red = average(s.red);
        s.green = average(s.green);
        s.blue = average(s.blue);
        red_bins[s.red] += bin_step;
        green_bins[s.green] += bin_step;
        blue_bins[s.blue] += bin_step;
        s.luma = luma_of(s.red, s.green, s.blue);
        luma_bins[s.luma] += bin_step;
    });
}

void equalise_channels(sample_grid& grid, histograms& counts) {
    std::int32_t* red = counts.channels.data();
    std::int32_t* green = red + 256;
    std::int32_t* blue = red + 512;
    make_cumulative_map(red);
    make_cumulative_map(green);
    make_cumulative_map(blue);
    for_each_sample(grid, [&](sample_cell& s) {
        s.red = red[s.red];
        s.green = green[s.green];
        s.blue = blue[s.blue];
    });
}

void equalise_luma(sample_grid& grid, histograms& counts) {
    std::int32_t* const luma = counts.luma.data();
    make_cumulative_map(luma);
    for_each_sample(grid, [&](sample_cell& s) { s.luma = luma[s.luma]; });
}

}  // namespace quarnel
