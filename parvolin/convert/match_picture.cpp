#include "parvolin/convert/match_picture.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "parvolin/convert/colour_search.h"

namespace parvolin {
namespace {

void store_fixed_colours(const conversion_request& request, cell& target, colour_work& work) {
    const candidate_colours fixed = fixed_candidate(*request.fixed);
    pick_colours(request.colours, work, fixed);
    mix_colours(work, request.mix);
    store_cell(request, work, target, fixed);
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
