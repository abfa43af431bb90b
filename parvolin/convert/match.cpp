#include "parvolin/convert/match.h"

#include <optional>

#include "parvolin/convert/colour_search.h"

namespace parvolin {
namespace {

std::int64_t clamp_component(std::int64_t value, const settings& config, score& penalty) {
    // The lower bound first: with min_sat above max_sat both fire and the
    // upper bound wins.
    if (value < config.min_sat) {
        value = config.min_sat;
        penalty += config.penalty;
    }
    if (value > config.max_sat) {
        value = config.max_sat;
        penalty += config.penalty;
    }
    return value;
}

void store_fixed_colours(const settings& config, cell& target, colour_work& work) {
    const auto& fixed = config.fixed_colours;
    pick_colours(config.active_palette(), work, fixed[0], fixed[1], fixed[2], fixed[3], fixed[4], fixed[5]);
    mix_colours(work);
    store_cell(config, work, target, fixed[0], fixed[1], fixed[2], fixed[3], fixed[4], fixed[5]);
}

void draw_stripes(const settings& config, const cell_table& cells, colour_work& work, int row,
                  display_buffer& scaled_view) {
    for (int line = 0; line < config.attr_height; ++line) {
        const int y = row * config.attr_height + line;
        for (int col = 0; col < used_cell_columns(config); ++col) {
            work.mixes = cells.at(row, col).mixes;
            for (int i = 0; i < 8; ++i) {
                const rgb& mix = work.mixes[static_cast<std::size_t>(i / 2)];
                scaled_view.put(8 * col + i, y, mix.red, mix.green, mix.blue);
            }
        }
    }
}

}  // namespace

std::vector<pixel_position> cell_path(int row, int col, int attr_height) {
    std::vector<pixel_position> path;
    path.reserve(static_cast<std::size_t>(16 * attr_height));
    const int left = 8 * col;
    const int top = row * attr_height;
    const int bottom = top + attr_height - 1;
    for (int y = top; y <= bottom; ++y) {
        for (int i = 0; i < 8; ++i) path.push_back({y % 2 == 0 ? left + i : left + 7 - i, y});
    }
    for (int x = left; x < left + 8; ++x) {
        for (int i = 0; i < attr_height; ++i) path.push_back({x, x % 2 == 0 ? bottom - i : top + i});
    }
    return path;
}

score nearest_mix(const settings& config, const std::array<rgb, 4>& mixes, const rgb& pixel,
                  running_error& error) {
    score penalty = 0;
    const std::int64_t red = clamp_component(error.red + pixel.red, config, penalty);
    const std::int64_t green = clamp_component(error.green + pixel.green, config, penalty);
    const std::int64_t blue = clamp_component(error.blue + pixel.blue, config, penalty);
    // Starting above every possible distance means a mix is always chosen,
    // however far the saturation limits put the value.
    score best = score_max;
    std::size_t chosen = 3;
    for (std::size_t i = 4; i-- > 0;) {
        const score distance = squared_distance(mixes[i], red, green, blue);
        if (distance < best) {
            best = distance;
            chosen = i;
        }
    }
    error = {red - mixes[chosen].red, green - mixes[chosen].green, blue - mixes[chosen].blue};
    return best + penalty;
}

void match_cell(const settings& config, const work_raster& raster, cell_table& cells, colour_work& work,
                int row, int col) {
    if (config.fixed_count != 0) {
        store_fixed_colours(config, cells.at(row, col), work);
        return;
    }
    const search_tables tables(config);
    colour_search(tables).match(raster, cells, work, row, col);
}

void match_picture(const settings& config, const work_raster& raster, cell_table& cells, colour_work& work,
                   display_buffer& scaled_view, const row_callback& row_drawn, std::FILE* out) {
    // The candidate tables are only worth building when there is a search.
    std::optional<search_tables> tables;
    std::optional<colour_search> search;
    if (config.fixed_count == 0) {
        tables.emplace(config);
        search.emplace(*tables);
    }
    for (int row = used_cell_rows(config) - 1; row >= 0; --row) {
        for (int col = used_cell_columns(config) - 1; col >= 0; --col) {
            if (search) {
                search->match(raster, cells, work, row, col);
            } else {
                store_fixed_colours(config, cells.at(row, col), work);
            }
        }
        draw_stripes(config, cells, work, row, scaled_view);
        if (row_drawn) row_drawn(row);
    }
    std::fprintf(out, "Mapped, ");
}

}  // namespace parvolin
