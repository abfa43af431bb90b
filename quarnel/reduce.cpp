#include "quarnel/encoder.h"

namespace quarnel {

geometry_result compute_geometry(std::uint32_t width, std::uint32_t height,
                                 std::optional<std::int32_t> y_size) {
    geometry_result result;
    frame_geometry& g = result.geometry;
    if (y_size && *y_size > static_cast<std::int64_t>(height)) {
        result.refusal = "Y-size " + std::to_string(*y_size) + " exceeds the frame height " +
                         std::to_string(height);
        return result;
    }
    g.used_height = y_size ? *y_size : static_cast<std::int64_t>(height);
    if (g.used_height < sample_rows) {
        result.refusal = "Used height " + std::to_string(g.used_height) +
                         " is below 48 lines, too small for 48 sample rows";
        return result;
    }
    g.y_offset = y_size ? (static_cast<std::int64_t>(height) - *y_size) / 2 : 0;
    g.used_width = g.used_height * sample_columns / sample_rows;
    g.x_offset = (static_cast<std::int64_t>(width) - g.used_width) / 2;
    result.too_narrow = width < g.used_width;
    return result;
}

void accumulate(sample_cell& cell, const std::uint8_t* rgb, std::int32_t weight) {
    cell.red += rgb[0] * weight / pixel_weight;
    cell.green += rgb[1] * weight / pixel_weight;
    cell.blue += rgb[2] * weight / pixel_weight;
}

namespace {

// How one source column splits between two sample columns: `left` units go
// to sample column `cell_col` - 1, `right` units to `cell_col`. The split is
// the same on every source row, so it is worked out once per frame.
struct column_share {
    std::int32_t left = 0;
    std::int32_t right = 0;
    int cell_col = 1;
};

// Two accumulators walk the region in weight units: a pixel is 48 units high
// against a sample row of `used_height` units and 64 wide against a sample
// column of `used_width`. When an accumulator passes a sample boundary, what
// is left over is the pixel's share in the new sample and the rest belongs
// to the previous one; a pixel that crosses no boundary gives its whole
// weight to the current sample (and weight zero to the previous one, which
// changes nothing and is skipped).
std::vector<column_share> column_shares(std::int64_t used_width) {
    std::vector<column_share> shares(static_cast<std::size_t>(used_width));
    std::int64_t xacc = 0;
    int cell_col = 1;
    for (column_share& share : shares) {
        xacc += sample_columns;
        std::int32_t xw = sample_columns;
        if (xacc >= used_width) {
            xacc -= used_width;
            xw = static_cast<std::int32_t>(xacc);
            ++cell_col;
            share.left = sample_columns - xw;
        }
        share.right = xw;
        share.cell_col = cell_col;
    }
    return shares;
}

// A whole pixel adds its own values: v x 3072 / 3072 needs no division.
inline void add_share(sample_cell& cell, const std::uint8_t* rgb, std::int32_t weight) {
    if (weight == pixel_weight) {
        cell.red += rgb[0];
        cell.green += rgb[1];
        cell.blue += rgb[2];
    } else {
        accumulate(cell, rgb, weight);
    }
}

void add_row(std::array<sample_cell, sample_grid::columns>& cells, const std::uint8_t* row,
             const std::vector<column_share>& shares, std::int32_t row_units) {
    if (row_units == 0) return;
    for (std::size_t x = 0; x < shares.size(); ++x) {
        const column_share& share = shares[x];
        const std::uint8_t* pixel = row + 3 * x;
        if (share.left != 0) add_share(cells[share.cell_col - 1], pixel, share.left * row_units);
        if (share.right != 0) add_share(cells[share.cell_col], pixel, share.right * row_units);
    }
}

}  // namespace

void reduce_frame(const frame_geometry& geometry, std::span<const std::uint8_t* const> rgb_rows,
                  sample_grid& grid) {
    grid = sample_grid{};
    const std::vector<column_share> shares = column_shares(geometry.used_width);
    std::int64_t yacc = 0;
    int cell_row = 1;
    for (std::int64_t y = 0; y < geometry.used_height; ++y) {
        const std::uint8_t* row = rgb_rows[static_cast<std::size_t>(geometry.y_offset + y)] +
                                  3 * geometry.x_offset;
        yacc += sample_rows;
        std::int32_t yw = sample_rows;
        if (yacc >= geometry.used_height) {
            yacc -= geometry.used_height;
            yw = static_cast<std::int32_t>(yacc);
            ++cell_row;
        }
        add_row(grid.cells[cell_row - 1], row, shares, sample_rows - yw);
        add_row(grid.cells[cell_row], row, shares, yw);
    }
}

}  // namespace quarnel
