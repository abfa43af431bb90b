#include "quarnel/reduce.h"

#include <cstring>
#include <memory>
#include <string>

#include "common/messages.h"

namespace quarnel {

geometry_result compute_geometry(std::uint32_t width, std::uint32_t height, std::optional<std::int32_t> y_size) {
    geometry_result result;
    frame_geometry& g = result.geometry;
    if (y_size && *y_size > static_cast<std::int64_t>(height)) {
        result.refusal = common::message(common::message_id::quarnel_y_size_too_large,
                                         {std::to_string(*y_size), std::to_string(height)});
        return result;
    }
    g.used_height = y_size ? *y_size : static_cast<std::int64_t>(height);
    if (g.used_height < sample_rows) {
        result.refusal =
            common::message(common::message_id::quarnel_used_height_too_small, {std::to_string(g.used_height)});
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
    std::size_t cell_col = 1;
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
    std::size_t cell_col = 1;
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

// In blocks of a fixed length, which the compiler turns into vector
// additions even at its cheapest vectorising level.
void add_bytes(std::uint16_t* __restrict sums, const std::uint8_t* __restrict bytes, std::size_t count) {
    constexpr std::size_t block = 16;
    std::size_t i = 0;
    for (; i + block <= count; i += block) {
        for (std::size_t k = 0; k < block; ++k) sums[i + k] += bytes[i + k];
    }
    for (; i < count; ++i) sums[i] += bytes[i];
}

}  // namespace

// Most rows lie wholly inside one sample row, and there most pixels give
// their whole value to one sample. Such values need no division, so they
// may be summed in any order: they are gathered column by column over the
// sample row's band and handed to the samples once per band, in a loop over
// plain bytes that the compiler can vectorise. Only the pixels that straddle
// a sample column boundary are divided row by row, as every share must be.
// The column sums are 16 bits wide, so that a vector adds twice as many; a
// band taller than 257 rows (frames over 12,000 lines) hands them over early,
// before 257 x 255 can wrap.
class band_reducer {
public:
    explicit band_reducer(std::int64_t used_width)
        : shares_(column_shares(used_width)), column_sums_(3 * shares_.size()) {
        for (std::size_t x = 0; x < shares_.size(); ++x) {
            const column_share& share = shares_[x];
            if (share.left != 0 && share.right != 0) {
                straddling_.push_back(x);
            } else {
                const std::size_t cell_col = share.left != 0 ? share.cell_col - 1 : share.cell_col;
                if (runs_.empty() || runs_.back().cell_col != cell_col || runs_.back().end != x) {
                    runs_.push_back({cell_col, x, x});
                }
                ++runs_.back().end;
            }
        }
    }

    void add_whole_row(std::array<sample_cell, sample_grid::columns>& cells, const std::uint8_t* row) {
        if (rows_summed_ == rows_per_sum) hand_over_sums(cells);
        add_bytes(column_sums_.data(), row, column_sums_.size());
        ++rows_summed_;
        for (const std::size_t x : straddling_) {
            const column_share& share = shares_[x];
            accumulate(cells[share.cell_col - 1], row + 3 * x, share.left * sample_rows);
            accumulate(cells[share.cell_col], row + 3 * x, share.right * sample_rows);
        }
    }

    void add_split_row(std::array<sample_cell, sample_grid::columns>& upper,
                       std::array<sample_cell, sample_grid::columns>& lower, const std::uint8_t* row,
                       std::int32_t lower_units) {
        add_row(upper, row, shares_, sample_rows - lower_units);
        add_row(lower, row, shares_, lower_units);
    }

    // Hands the whole pixels summed so far to their samples: at the end of
    // every band, and within bands too tall for the column sums.
    void hand_over_sums(std::array<sample_cell, sample_grid::columns>& cells) {
        if (rows_summed_ == 0) return;
        for (const run& r : runs_) {
            std::uint32_t red = 0, green = 0, blue = 0;
            for (std::size_t x = r.begin; x < r.end; ++x) {
                red += column_sums_[3 * x];
                green += column_sums_[3 * x + 1];
                blue += column_sums_[3 * x + 2];
            }
            cells[r.cell_col].red += static_cast<std::int32_t>(red);
            cells[r.cell_col].green += static_cast<std::int32_t>(green);
            cells[r.cell_col].blue += static_cast<std::int32_t>(blue);
        }
        std::memset(column_sums_.data(), 0, column_sums_.size() * sizeof column_sums_[0]);
        rows_summed_ = 0;
    }

private:
    static constexpr int rows_per_sum = 65535 / 255;

    struct run {
        std::size_t cell_col;
        std::size_t begin, end;
    };
    std::vector<column_share> shares_;
    std::vector<std::size_t> straddling_;
    std::vector<run> runs_;
    std::vector<std::uint16_t> column_sums_;
    int rows_summed_ = 0;
};

frame_reducer::frame_reducer(const frame_geometry& geometry, sample_grid& grid)
    : geometry_(geometry), grid_(grid), band_(std::make_unique<band_reducer>(geometry.used_width)) {
    grid_ = sample_grid{};
}

frame_reducer::~frame_reducer() = default;

void frame_reducer::add_row(std::int64_t y, const std::uint8_t* rgb_row) {
    if (y < geometry_.y_offset || y >= geometry_.y_offset + geometry_.used_height) return;
    const std::uint8_t* row = rgb_row + 3 * geometry_.x_offset;
    yacc_ += sample_rows;
    if (yacc_ < geometry_.used_height) {
        band_->add_whole_row(grid_.cells[cell_row_], row);
        return;
    }
    // The row reaches the band's lower edge: with nothing left over it
    // is the band's last whole row, otherwise it is shared with the next.
    yacc_ -= geometry_.used_height;
    const std::int32_t lower_units = static_cast<std::int32_t>(yacc_);
    if (lower_units == 0) band_->add_whole_row(grid_.cells[cell_row_], row);
    band_->hand_over_sums(grid_.cells[cell_row_]);
    ++cell_row_;
    if (lower_units != 0) band_->add_split_row(grid_.cells[cell_row_ - 1], grid_.cells[cell_row_], row, lower_units);
}

void frame_reducer::finish() { band_->hand_over_sums(grid_.cells[cell_row_]); }

void reduce_frame(const frame_geometry& geometry, std::span<const std::uint8_t* const> rgb_rows, sample_grid& grid) {
    frame_reducer reducer(geometry, grid);
    for (std::int64_t y = geometry.y_offset; y < geometry.y_offset + geometry.used_height; ++y) {
        reducer.add_row(y, rgb_rows[static_cast<std::size_t>(y)]);
    }
    reducer.finish();
}

}  // namespace quarnel
