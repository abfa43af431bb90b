#include "parvolin/convert/match.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "parvolin/convert/colour_search.h"
#include "parvolin/convert/light.h"

namespace parvolin {
namespace {

void store_fixed_colours(const conversion_request& request, cell& target, colour_work& work) {
    const auto& [even, odd] = *request.fixed;
    pick_colours(request.colours, work, even.paper, even.ink, odd.paper, odd.ink, even.bank, odd.bank);
    mix_colours(work, request.mix);
    store_cell(request, work, target, even.paper, even.ink, odd.paper, odd.ink, even.bank, odd.bank);
}

void draw_stripes(const conversion_request& request, const cell_table& cells, colour_work& work, int row,
                  rgb_picture& scaled_view) {
    for (int line = 0; line < request.cell_height; ++line) {
        const int y = row * request.cell_height + line;
        for (int col = 0; col < used_cell_columns(request); ++col) {
            work.mixes = cells.at(row, col).mixes;
            for (int i = 0; i < 8; ++i) scaled_view.at(8 * col + i, y) = work.mixes[static_cast<std::size_t>(i / 2)];
        }
    }
}

// Cell rows handed out bottom first, each to be matched whole by one
// thread: a cell's right-hand neighbour is then its own thread's work,
// and of the row below only the cells already stored are looked at.
class row_queue {
public:
    row_queue(int rows, int columns)
        : next_(rows - 1), finished_(static_cast<std::size_t>(rows)), matched_from_(static_cast<std::size_t>(rows)) {
        for (std::atomic<bool>& row : finished_) row.store(false);
        for (std::atomic<int>& row : matched_from_) row.store(columns);
    }

    // The lowest row no thread has taken yet, or -1.
    int take() { return std::max(-1, next_.fetch_sub(1)); }
    // Hands out no more rows.
    void close() { next_.store(-1); }

    bool finished(int row) const { return finished_[static_cast<std::size_t>(row)].load(std::memory_order_acquire); }
    // Cells are matched right to left: those of the row from this column
    // on are stored, and may be read.
    int matched_from(int row) const {
        return matched_from_[static_cast<std::size_t>(row)].load(std::memory_order_acquire);
    }
    void matched(int row, int col) {
        matched_from_[static_cast<std::size_t>(row)].store(col, std::memory_order_release);
    }
    void finish(int row) {
        finished_[static_cast<std::size_t>(row)].store(true, std::memory_order_release);
        const std::lock_guard<std::mutex> lock(mutex_);
        changed_.notify_all();
    }
    void wait_for(int row) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return finished(row); });
    }

private:
    std::atomic<int> next_;
    std::vector<std::atomic<bool>> finished_;
    std::vector<std::atomic<int>> matched_from_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

// Matches the rows the queue hands out until there are none left; after
// each row, `row_done` (the calling thread's drawing, or nothing).
template <class after_row>
void match_rows(const conversion_request& request, const work_raster& raster, cell_table& cells, colour_search& search,
                colour_work& work, row_queue& queue, const after_row& row_done) {
    const int rows = used_cell_rows(request);
    for (int row = queue.take(); row >= 0; row = queue.take()) {
        for (int col = used_cell_columns(request) - 1; col >= 0; --col) {
            search.match(raster, cells, work, row, col, row + 1 == rows ? 0 : queue.matched_from(row + 1));
            queue.matched(row, col);
        }
        queue.finish(row);
        row_done();
    }
}

// Matches every cell with one search per processor. The calling thread
// matches rows too, and alone draws them, calls back and waits, bottom
// row first, so that all the caller sees happens as with one thread: only
// sooner. Should helpers be refused, it manages alone.
void match_all_rows(const conversion_request& request, const search_tables& tables, const work_raster& raster,
                    cell_table& cells, colour_work& work, rgb_picture& scaled_view, const row_callback& row_drawn) {
    const int rows = used_cell_rows(request);
    row_queue queue(rows, used_cell_columns(request));
    int next_to_draw = rows - 1;
    const auto draw_finished_rows = [&] {
        for (; next_to_draw >= 0 && queue.finished(next_to_draw); --next_to_draw) {
            draw_stripes(request, cells, work, next_to_draw, scaled_view);
            if (row_drawn) row_drawn(next_to_draw);
        }
    };
    const auto run_helper = [&] {
        colour_search search(tables);
        colour_work own_work;
        match_rows(request, raster, cells, search, own_work, queue, [] {});
    };
    std::vector<std::jthread> helpers;
    // Declared after the helpers, so it runs first when the caller's
    // callback throws: no more rows, then the helpers are joined.
    struct closing {
        row_queue& queue;
        ~closing() { queue.close(); }
    } close_on_exit{queue};
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 1; i < std::min(processors, rows); ++i) {
        try {
            helpers.emplace_back(run_helper);
        } catch (const std::system_error&) {
            break;
        }
    }
    colour_search search(tables);
    match_rows(request, raster, cells, search, work, queue, draw_finished_rows);
    while (next_to_draw >= 0) {
        queue.wait_for(next_to_draw);
        draw_finished_rows();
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

rgb search_space::pixel(const rgb& element) const {
    if (!light) return element;
    return {search_light(element.red), search_light(element.green), search_light(element.blue)};
}

rgb search_space::mix(const rgb& levels) const {
    if (!light) return levels;
    const rgb in_light = light_of(levels);
    return {search_light(in_light.red), search_light(in_light.green), search_light(in_light.blue)};
}

std::array<rgb, 4> search_space::mixes(const std::array<rgb, 4>& levels) const {
    return {mix(levels[0]), mix(levels[1]), mix(levels[2]), mix(levels[3])};
}

search_space search_space_of(const conversion_request& request) {
    if (request.mix == colour_mix::average) return {false, request.min_sat, request.max_sat, request.penalty};
    return {true, search_light(light_of_level(request.min_sat)) - search_light_white,
            search_light(light_of_level(request.max_sat)), score{request.penalty} * 16};
}

template <class sum_type>
sum_type nearest_mix_in(const search_space& space, const std::array<rgb, 4>& mixes, const rgb& pixel,
                        running_error& error) {
    sum_type penalty = 0;
    // In 64-bit sums only where narrow_sums_fit has held the penalty small.
    const auto cost = static_cast<sum_type>(space.penalty);
    const auto clamp = [&](std::int64_t value) {
        return clamp_component(value, space.min_value, space.max_value, cost, penalty);
    };
    const std::int64_t red = clamp(error.red + pixel.red);
    const std::int64_t green = clamp(error.green + pixel.green);
    const std::int64_t blue = clamp(error.blue + pixel.blue);
    const auto square = [](std::int64_t difference) { return static_cast<sum_type>(difference) * difference; };
    // Starting above every possible distance means a mix is always chosen,
    // however far the saturation limits put the value.
    sum_type best = highest_sum<sum_type>();
    std::size_t chosen = 3;
    for (std::size_t i = 4; i-- > 0;) {
        const rgb& mix = mixes[i];
        const sum_type distance = square(mix.red - red) + square(mix.green - green) + square(mix.blue - blue);
        if (distance < best) {
            best = distance;
            chosen = i;
        }
    }
    error = {red - mixes[chosen].red, green - mixes[chosen].green, blue - mixes[chosen].blue};
    return best + penalty;
}

template score nearest_mix_in<score>(const search_space&, const std::array<rgb, 4>&, const rgb&, running_error&);
template std::int64_t nearest_mix_in<std::int64_t>(const search_space&, const std::array<rgb, 4>&, const rgb&,
                                                   running_error&);

score nearest_mix(const search_space& space, const std::array<rgb, 4>& mixes, const rgb& pixel, running_error& error) {
    return nearest_mix_in<score>(space, mixes, pixel, error);
}

bool narrow_sums_fit(const search_space& space, int mix_low, int mix_high) {
    // A clamped value lies within the limits (at the upper one when they
    // cross), so with limits and mixes within 2^20 each difference is
    // within 2^21, a distance below 2^44 and, with a penalty within 2^36, a
    // visit's penalties below 2^38; 128 visits stay below 2^52. The pixel
    // plus the carried error is taken in 64 bits whatever the pixel.
    constexpr int narrow = 1 << 20;
    constexpr score narrow_penalty = score{1} << 36;
    const auto small = [](int value) { return value >= -narrow && value <= narrow; };
    return small(space.min_value) && small(space.max_value) && small(mix_low) && small(mix_high) &&
           space.penalty >= -narrow_penalty && space.penalty <= narrow_penalty;
}

void match_cell(const conversion_request& request, const work_raster& raster, cell_table& cells, colour_work& work,
                int row, int col) {
    if (request.fixed) {
        store_fixed_colours(request, cells.at(row, col), work);
        return;
    }
    const search_tables tables(request);
    colour_search(tables).match(raster, cells, work, row, col);
}

void match_picture(const conversion_request& request, const work_raster& raster, cell_table& cells, colour_work& work,
                   rgb_picture& scaled_view, const row_callback& row_drawn, const search_tables* tables) {
    if (!request.fixed) {
        std::optional<search_tables> own;
        match_all_rows(request, tables ? *tables : own.emplace(request), raster, cells, work, scaled_view, row_drawn);
    } else {
        for (int row = used_cell_rows(request) - 1; row >= 0; --row) {
            for (int col = used_cell_columns(request) - 1; col >= 0; --col) {
                store_fixed_colours(request, cells.at(row, col), work);
            }
            draw_stripes(request, cells, work, row, scaled_view);
            if (row_drawn) row_drawn(row);
        }
    }
}

}  // namespace parvolin
