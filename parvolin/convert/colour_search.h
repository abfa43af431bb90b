#pragma once
// The exhaustive colour search, made fast without changing a single
// result. The candidate tables are built once per run; a colour_search
// then chooses and stores the colours of one cell after another exactly
// as the plain search in candidate order would.

#include <cstdint>
#include <memory>
#include <vector>

#include "parvolin/convert/candidate_bounds.h"
#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/lane_kernels.h"
#include "parvolin/convert/match.h"
#include "parvolin/convert/work_raster.h"

namespace parvolin {

// 64-byte aligned lane arrays with lane_slack elements of slack, zeroed.
class lane_storage {
public:
    lane_storage(int arrays, int lanes);

    // The distance between two arrays of `lanes` elements.
    static constexpr int stride_for(int lanes) { return (lanes + lane_slack + 15) / 16 * 16; }

    std::int32_t* array(int index) const {
        return data_.get() + static_cast<std::size_t>(index) * static_cast<std::size_t>(stride_);
    }
    // Arrays 0..11 as a block: four red-green mixes, four blue mixes,
    // error, error, sum, tag.
    const lane_block& block() const { return block_; }
    const lane_source& source() const { return source_; }

private:
    lane_block make_block() const;
    lane_source make_source() const;

    struct aligned_delete {
        void operator()(std::int32_t* p) const;
    };
    int stride_;
    std::unique_ptr<std::int32_t[], aligned_delete> data_;
    lane_block block_;
    lane_source source_;
};

// The candidates of a run, built once and only read afterwards, also by
// several searches at a time: every candidate with its mixes packed for
// the lanes, the canonical ones (those also scored for their twin) first,
// in groups whose mixes reach alike (for their bounds), then the rest in
// search order; and what a search needs to know about each.
struct search_tables {
    explicit search_tables(const conversion_request& request_of_run);

    // The candidate that a cell's attribute bytes name, as a slot, or -1
    // when they name none (a cell not matched yet, for one).
    int slot_of_attributes(std::uint8_t even, std::uint8_t odd) const;

    const conversion_request& request;
    // What the search compares, in which units; the mixes below are in
    // them.
    search_space space;
    // Passes in order, each (even bank, odd bank).
    std::vector<std::pair<int, int>> passes;
    int per_pass;
    int slots;
    int canonical;
    lane_storage candidates;
    std::vector<std::int32_t> order_of_slot;
    std::vector<std::int32_t> twin_of_slot;
    std::vector<std::int32_t> slot_of_order;
    std::vector<candidate_colours> colours_of_slot;
    // What a search copies of each candidate into its lanes, side by side:
    // the four red-green mixes, the four blue mixes, the tag.
    std::vector<std::array<std::int32_t, 9>> lanes_of_slot;
    // Where the mixes of each canonical candidate reach, for its lower
    // bound; canonical slots are the places of its order.
    candidate_reach reach;
    // The range of every mix component.
    int mix_low;
    int mix_high;
    // Visits where lanes still alive are packed together again, the last
    // one the end of the path.
    std::vector<int> stops;
    std::vector<int> only_end;
    // The path through a cell whose first line is even, and odd, relative
    // to the cell's top left pixel.
    std::vector<pixel_position> path_from_even_line;
    std::vector<pixel_position> path_from_odd_line;
};

// The search of one thread: its working lanes, over shared tables.
class colour_search {
public:
    explicit colour_search(const search_tables& tables, search_kernel kernel = best_kernel());

    // Chooses and stores the colours and mixes of cell (row, col) by the
    // exhaustive search; fixed colours are not its business. The cells to
    // the right and those of the row below that are matched (from column
    // `below_matched_from` rightwards; another thread may still be
    // matching the rest) help it to a good start.
    void match(const work_raster& raster, cell_table& cells, colour_work& work, int row, int col,
               int below_matched_from = 0);

private:
    // How run_slots treats the candidates it is given.
    enum class slot_run {
        // Scored whatever their bound, their twins left alone.
        primers,
        // Canonical candidates, skipped when their bound is above the
        // best, their twins queued when they part.
        canonical,
        // Twins, skipped when their bound is above the best.
        twins,
    };

    bool load_visits(const work_raster& raster, int row, int col);
    void run_fresh(const lane_source& source, int count);
    void run_slots(const std::int32_t* slots, int count, slot_run run);
    std::int32_t bound_of(int slot) const;
    void plain_match(const work_raster& raster, cell& target, colour_work& work, int row, int col) const;
    template <class sum_type>
    void plain_match_in(const work_raster& raster, cell& target, colour_work& work, int row, int col) const;

    const search_tables& tables_;
    const conversion_request& request_;
    search_kernel kernel_choice_;
    lane_kernel kernel_;
    // Per cell.
    std::vector<std::int32_t> visit_rg_;
    std::vector<std::int32_t> visit_b_;
    std::vector<std::int32_t> pending_;
    lane_storage gathered_;
    lane_storage survivors_[2];
    lane_context context_;
    cell_visits visits_;
    level_bounds level_bounds_{};
    // The bound of each canonical candidate, and those that may win.
    std::vector<std::int32_t> bound_of_canonical_;
    std::vector<std::int32_t> hopeful_;
};

}  // namespace parvolin
