#pragma once
// The first step of a frame: the centred 4:3 region it uses, reduced by
// area to the 64 x 48 samples.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "quarnel/samples.h"

namespace quarnel {

struct frame_geometry {
    std::int64_t used_width = 0;
    std::int64_t used_height = 0;
    std::int64_t x_offset = 0;
    std::int64_t y_offset = 0;
};

// The centred 4:3 region of a width x height frame, `y_size` rows high when
// given. Returns the reason when no sound region exists: fewer than 48 used
// rows (a sample row would get no whole pixel), a y-size above the frame
// height, or a frame narrower than the region.
struct geometry_result {
    frame_geometry geometry;
    std::string refusal;  // empty when the geometry can be used
    bool too_narrow = false;
};
geometry_result compute_geometry(std::uint32_t width, std::uint32_t height, std::optional<std::int32_t> y_size);

// Adds `weight` / 3072 of a pixel's three bytes into the cell, each channel
// truncating on its own.
void accumulate(sample_cell& cell, const std::uint8_t* rgb, std::int32_t weight);

class band_reducer;

// The area-weighted reduction of the used region, fed one source row at a
// time as the frame is decoded, so that a frame need never be held whole.
// Rows come from the top down; those outside the used band are passed over.
class frame_reducer {
public:
    frame_reducer(const frame_geometry& geometry, sample_grid& grid);  // clears the grid
    ~frame_reducer();
    frame_reducer(const frame_reducer&) = delete;
    frame_reducer& operator=(const frame_reducer&) = delete;

    // Source row `y` of the frame, whole, 3 bytes per pixel.
    void add_row(std::int64_t y, const std::uint8_t* rgb_row);
    // After the last row of the used band.
    void finish();

private:
    frame_geometry geometry_;
    sample_grid& grid_;
    std::unique_ptr<band_reducer> band_;
    std::int64_t yacc_ = 0;
    std::size_t cell_row_ = 1;
};

// The same over a frame held whole: one pointer per source row, each row
// 3 bytes per pixel.
void reduce_frame(const frame_geometry& geometry, std::span<const std::uint8_t* const> rgb_rows, sample_grid& grid);

}  // namespace quarnel
