// Why the fast search stores exactly what the plain search stores.
//
// The plain search scores the candidates in a fixed order, gives one up as
// soon as its running sum reaches the best sum so far, and stores one only
// when its whole sum is strictly below the best. With a penalty of zero or
// more, no visit ever adds a negative amount, so running sums never fall.
// Then a candidate that is given up could not have been stored anyway (its
// whole sum is at least the running sum that reached the best), the best
// sum before a candidate is the smallest whole sum of the candidates before
// it, and a candidate is stored exactly when its whole sum is below all of
// theirs. The cell ends with the first candidate in search order whose
// whole sum is the smallest: the least (sum, order) pair over all
// candidates. That pair does not depend on the order in which candidates
// are scored, which is what the tricks below rely on.
//
// None of them splits a sum into parts per pixel: the error carried from
// visit to visit makes a candidate's choice at a pixel depend on its whole
// path so far, so every candidate that is scored walks the path exactly
// as in the plain search, and only whole candidates are given up early or
// left out.
//
// 1. Order. Candidates are scored in chunks, in lockstep groups, with
//    survivors packed together at a few visits, and after some primer
//    candidates (the choices stored in the neighbouring cells, usually
//    close to this cell's), those with a low bound (5.) before the rest.
//    The best is kept as the least (sum, order) pair of the candidates
//    that reached the end of the path; a candidate scored twice (as a
//    primer and again later) offers the same pair twice, which changes
//    nothing.
// 2. Giving up. A lane is given up once its running sum exceeds the best
//    finished sum. Its whole sum is then above that sum, so it cannot be
//    the least pair; the winner's running sums never exceed its own whole
//    sum, which is at most the best finished one, so the winner is never
//    given up. Lanes whose sum equals the best go on, so that the order
//    settles equal sums at the end.
// 3. Twins. In a pass where both screens use the same bank, candidate
//    (a, c | b, d) and its twin (b, d | a, c) have the same four mixes
//    with mixes 1 and 2 swapped (neither mean of two colours, of their
//    numbers or of their light, cares which screen shows which). At every
//    visit both see the same value and the same four distances, and they
//    choose the same colour unless mixes 1 and 2 differ and tie for the
//    nearest without mix 3: then one takes the colour of its mix 2 and the
//    other the colour of its mix 1 (a split). Until a split, both carry
//    the same error and the same running sum. Only the earlier of the two in search order is scored. If it
//    reaches the end without a split, the twin has the same sum and comes
//    later, so it cannot be the least pair; if it is given up without a
//    split, the twin would have been given up at the same visit. Only a
//    split sends the twin to be scored on its own.
// 4. Numbers. The lanes work in 16-bit values and 32-bit sums; these give
//    the results of the plain search's wide arithmetic whenever nothing
//    can overflow, which lanes_can_score checks for every cell from the
//    request, the palette and the cell's pixels.
// 5. Bounds. Before a candidate is scored, a lower bound of its whole sum
//    is read from a small table made for the cell (candidate_bounds.cpp
//    argues that no candidate's sum is below its bound): first for a group
//    of sixteen (at most the least bound of its members), then for each
//    member. A candidate whose bound is above the best finished sum has a
//    whole sum above it, so it cannot be the least pair; the best only
//    falls, so this holds whenever the bound is compared, and candidates
//    whose bound equals the best are scored, so that the order settles
//    equal sums. A twin has the same four mixes as its candidate, so the
//    same bound, and is skipped alike. The bound needs no more than the
//    lanes do: min_sat <= max_sat, a penalty of zero or more, and numbers
//    that fit. Which candidate is scored when only changes how soon the
//    best falls; the mixes are read from the candidate table, so the
//    bounds hold for whatever the table holds.
//
// With the light mixes the search compares light (search_space): other
// numbers in the same lanes, the same squared distances, the same holds
// and penalties, so that all of the above stands as it is; the candidate
// table holds the mixes' light, the lanes the pixels' light.
//
// Everything else goes to the plain search: a negative penalty (running
// sums can fall, so a candidate given up might have ended below the best,
// and the plain search's own order and giving up decide the result),
// crossed saturation limits (a component can then pay the penalty twice)
// and values beyond 16 bits.

#include "parvolin/convert/colour_search.h"

#include <algorithm>
#include <climits>
#include <new>
#include <optional>

#include "formats/cell_colours.h"
#include "parvolin/convert/match.h"

namespace parvolin {
namespace {

// Candidates scored between two updates of the best; also the size of the
// survivor blocks.
constexpr int chunk_lanes = 256;
// The first visit at which live lanes are packed together; then at every
// doubling of it.
constexpr int first_stop = 16;

constexpr int mix_arrays = 8;
constexpr int error_rg_array = 8;
constexpr int error_b_array = 9;
constexpr int sum_array = 10;
constexpr int tag_array = 11;
constexpr int lane_arrays = 12;
constexpr std::align_val_t lane_alignment{64};

bool fits_word(std::int64_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

// Whether every value the lanes hold fits 16 bits and every sum 31 bits
// for a cell whose pixel components lie within pixel_low..pixel_high.
bool lanes_can_score(const search_space& space, int mix_low, int mix_high, int pixel_low, int pixel_high,
                     int path_length) {
    if (space.penalty < 0 || space.min_value > space.max_value) return false;
    // The running error is the clamped value minus a mix, and 0 at the start.
    const std::int64_t error_low = std::min<std::int64_t>(0, std::int64_t{space.min_value} - mix_high);
    const std::int64_t error_high = std::max<std::int64_t>(0, std::int64_t{space.max_value} - mix_low);
    for (std::int64_t value : {std::int64_t{mix_low}, std::int64_t{mix_high}, error_low, error_high,
                               pixel_low + error_low, pixel_high + error_high}) {
        if (!fits_word(value)) return false;
    }
    const std::int64_t difference = std::max(-error_low, error_high);
    // With min_sat <= max_sat a component pays the penalty at most once.
    const score largest_visit = 3 * score{difference} * difference + 3 * space.penalty;
    return largest_visit * path_length <= INT32_MAX;
}

// The place of (a, b, c, d) in the loops of one pass: a and b ascending,
// c from top down to a + 1, d from top down to b + 1.
int order_within_pass(int top, int a, int b, int c, int d) {
    // Each paper p below `paper` comes with top - p inks.
    const auto pairs_below = [top](int paper) { return paper * top - paper * (paper - 1) / 2; };
    const int odd_pairs = top * (top + 1) / 2;
    return pairs_below(a) * odd_pairs + (top - a) * pairs_below(b) + (top - c) * (top - b) + (top - d);
}

lane_source fresh(lane_source source) {
    source.error_rg = source.error_b = source.sum = nullptr;
    return source;
}

lane_kernel kernel_for(search_kernel kernel) {
    switch (kernel) {
    case search_kernel::scalar: return advance_lanes_scalar;
#if defined(__x86_64__)
    case search_kernel::avx2: return advance_lanes_avx2;
    case search_kernel::avx512: return advance_lanes_avx512;
#endif
#if defined(__wasm_simd128__)
    case search_kernel::simd128: return advance_lanes_simd128;
#endif
    default: return nullptr;
    }
}

// The candidate's sum over the whole path, or nothing once it can no
// longer beat `best`.
template <class sum_type>
std::optional<sum_type> score_candidate(const search_space& space, const work_raster& raster,
                                        const std::array<rgb, 4>& mixes, const std::vector<pixel_position>& path,
                                        sum_type best) {
    sum_type sum = 0;
    running_error error;
    for (const pixel_position& visit : path) {
        sum += nearest_mix_in<sum_type>(space, mixes, space.pixel(raster.at(visit.x, visit.y)), error);
        if (sum >= best) return std::nullopt;
    }
    return sum;
}

// The banks of the passes in the order the plain search steps them. With
// bright per cell: both screens bright, even bright and odd dark, both
// dark; odd bright over even dark would show the same blends as the
// second pass with the screens swapped.
std::vector<std::pair<int, int>> banks_of_passes(const conversion_request& request) {
    std::vector<std::pair<int, int>> passes;
    for (int even_bank = 0, odd_bank = 0;;) {
        passes.emplace_back(even_bank, odd_bank);
        if ((even_bank & odd_bank) != 0) break;
        if (odd_bank != 0) even_bank = odd_bank;
        odd_bank = request.palette_max() + 1;
        if (!request.bright_per_cell()) break;
    }
    return passes;
}

// Each screen has top (top + 1) / 2 pairs of a paper below an ink.
int candidates_per_pass(int top) {
    const int pairs = top * (top + 1) / 2;
    return pairs * pairs;
}

struct ordered_candidate {
    candidate_colours colours;
    std::array<rgb, 4> mixes;
    int twin_order;
};

// Every candidate in search order, with its mixes and its twin's place.
std::vector<ordered_candidate> candidates_in_order(const search_tables& tables) {
    const conversion_request& request = tables.request;
    const int top = request.palette_max();
    std::vector<ordered_candidate> in_order;
    in_order.reserve(static_cast<std::size_t>(tables.slots));
    colour_work work;
    for (std::size_t pass = 0; pass < tables.passes.size(); ++pass) {
        const auto [even_bank, odd_bank] = tables.passes[pass];
        const int base = static_cast<int>(pass) * tables.per_pass;
        for (int a = 0; a < top; ++a) {
            for (int b = 0; b < top; ++b) {
                for (int c = top; c > a; --c) {
                    for (int d = top; d > b; --d) {
                        const candidate_colours colours{a, c, b, d, even_bank, odd_bank};
                        pick_colours(request.colours, work, colours);
                        mix_colours(work, request.mix);
                        // The lanes take the mixes as the search compares them.
                        const int order = static_cast<int>(in_order.size());
                        const int twin = even_bank == odd_bank ? base + order_within_pass(top, b, a, d, c) : order;
                        in_order.push_back({colours, tables.space.mixes(work.mixes), twin});
                    }
                }
            }
        }
    }
    // Twins rest on mixing not caring which screen shows which colour;
    // where the mixes say otherwise, each candidate is scored on its own.
    for (ordered_candidate& entry : in_order) {
        const std::array<rgb, 4>& twin_mixes = in_order[static_cast<std::size_t>(entry.twin_order)].mixes;
        const std::array<rgb, 4> swapped = {entry.mixes[0], entry.mixes[2], entry.mixes[1], entry.mixes[3]};
        if (twin_mixes != swapped) entry.twin_order = static_cast<int>(&entry - in_order.data());
    }
    return in_order;
}

// Fills the table: the canonical candidates (not later than their twin)
// first, those whose mixes reach alike together, then the rest in search
// order.
void place_candidates(search_tables& tables, const std::vector<ordered_candidate>& in_order) {
    const auto n = static_cast<std::size_t>(tables.slots);
    tables.candidates = lane_storage(lane_arrays, tables.slots);
    tables.order_of_slot.assign(n, 0);
    tables.twin_of_slot.assign(n, 0);
    tables.slot_of_order.assign(n, 0);
    tables.colours_of_slot.assign(n, {});
    tables.lanes_of_slot.assign(n, {});
    const lane_block table = tables.candidates.block();
    tables.mix_low = INT_MAX;
    tables.mix_high = INT_MIN;
    int slot = 0;
    const auto place = [&](int order) {
        const ordered_candidate& entry = in_order[static_cast<std::size_t>(order)];
        const auto s = static_cast<std::size_t>(slot);
        // A twin with the same mixes 1 and 2 never parts from its candidate.
        const bool watched = order < entry.twin_order && entry.mixes[1] != entry.mixes[2];
        for (std::size_t k = 0; k < 4; ++k) {
            const rgb& mix = entry.mixes[k];
            table.mix_rg[k][s] = pack_words(mix.red, mix.green);
            table.mix_b[k][s] = pack_words(mix.blue, 0);
            tables.mix_low = std::min({tables.mix_low, mix.red, mix.green, mix.blue});
            tables.mix_high = std::max({tables.mix_high, mix.red, mix.green, mix.blue});
        }
        table.tag[s] = watched ? slot | tag_watch : slot;
        for (std::size_t k = 0; k < 4; ++k) {
            tables.lanes_of_slot[s][k] = table.mix_rg[k][s];
            tables.lanes_of_slot[s][4 + k] = table.mix_b[k][s];
        }
        tables.lanes_of_slot[s][mix_arrays] = table.tag[s];
        tables.order_of_slot[s] = order;
        tables.slot_of_order[static_cast<std::size_t>(order)] = slot;
        tables.colours_of_slot[s] = entry.colours;
        ++slot;
    };
    std::vector<int> canonical;
    std::vector<std::array<rgb, 4>> canonical_mixes;
    for (int order = 0; order < tables.slots; ++order) {
        const ordered_candidate& entry = in_order[static_cast<std::size_t>(order)];
        if (order > entry.twin_order) continue;
        canonical.push_back(order);
        canonical_mixes.push_back(entry.mixes);
    }
    tables.reach = candidate_reach(canonical_mixes);
    for (int place_of_canonical : tables.reach.order()) place(canonical[static_cast<std::size_t>(place_of_canonical)]);
    tables.canonical = slot;
    for (int order = 0; order < tables.slots; ++order) {
        if (order > in_order[static_cast<std::size_t>(order)].twin_order) place(order);
    }
    for (std::size_t s = 0; s < n; ++s) {
        const auto twin_order =
            static_cast<std::size_t>(in_order[static_cast<std::size_t>(tables.order_of_slot[s])].twin_order);
        tables.twin_of_slot[s] = tables.slot_of_order[twin_order];
    }
}

}  // namespace

lane_storage::lane_storage(int arrays, int lanes)
    : stride_(stride_for(lanes)),
      data_(new (lane_alignment) std::int32_t[static_cast<std::size_t>(arrays) * static_cast<std::size_t>(stride_)]()),
      block_(make_block()),
      source_(make_source()) {}

void lane_storage::aligned_delete::operator()(std::int32_t* p) const { operator delete[](p, lane_alignment); }

lane_block lane_storage::make_block() const {
    lane_block lanes{};
    for (int k = 0; k < 4; ++k) {
        lanes.mix_rg[k] = array(k);
        lanes.mix_b[k] = array(4 + k);
    }
    lanes.error_rg = array(error_rg_array);
    lanes.error_b = array(error_b_array);
    lanes.sum = array(sum_array);
    lanes.tag = array(tag_array);
    return lanes;
}

lane_source lane_storage::make_source() const {
    const lane_block lanes = make_block();
    lane_source source{};
    for (int k = 0; k < 4; ++k) {
        source.mix_rg[k] = lanes.mix_rg[k];
        source.mix_b[k] = lanes.mix_b[k];
    }
    source.error_rg = lanes.error_rg;
    source.error_b = lanes.error_b;
    source.sum = lanes.sum;
    source.tag = lanes.tag;
    return source;
}

search_tables::search_tables(const conversion_request& request_of_run)
    : request(request_of_run),
      space(search_space_of(request)),
      passes(banks_of_passes(request)),
      per_pass(candidates_per_pass(request.palette_max())),
      slots(static_cast<int>(passes.size()) * per_pass),
      canonical(0),
      candidates(lane_arrays, 0),
      mix_low(0),
      mix_high(0),
      path_from_even_line(cell_path(0, 0, request.cell_height)),
      path_from_odd_line(cell_path(1, 0, request.cell_height)) {
    static_assert(mix_arrays == 8 && lane_arrays == tag_array + 1);
    place_candidates(*this, candidates_in_order(*this));
    // The path's shape depends only on whether the cell's first line is
    // even or odd.
    for (pixel_position& visit : path_from_odd_line) visit.y -= request.cell_height;
    const int path_length = 16 * request.cell_height;
    for (int stop = first_stop; stop < path_length; stop *= 2) stops.push_back(stop);
    stops.push_back(path_length);
    only_end.push_back(path_length);
}

colour_search::colour_search(const search_tables& tables, search_kernel kernel)
    : tables_(tables),
      request_(tables.request),
      kernel_choice_(kernel_supported(kernel) ? kernel : search_kernel::plain),
      kernel_(kernel_for(kernel_choice_)),
      gathered_(lane_arrays, chunk_lanes),
      survivors_{lane_storage(lane_arrays, chunk_lanes), lane_storage(lane_arrays, chunk_lanes)},
      context_{} {
    const int path_length = 16 * request_.cell_height;
    visit_rg_.resize(static_cast<std::size_t>(path_length));
    visit_b_.resize(static_cast<std::size_t>(path_length));
    pending_.resize(static_cast<std::size_t>(tables_.slots));
    for (std::vector<std::int16_t>& component : visits_.component)
        component.resize(static_cast<std::size_t>(path_length));
    visits_.length = path_length;
    bound_of_canonical_.resize(static_cast<std::size_t>(tables_.canonical));
    hopeful_.resize(static_cast<std::size_t>(tables_.canonical));
    context_.visit_rg = visit_rg_.data();
    context_.visit_b = visit_b_.data();
    context_.path_length = path_length;
    context_.min_sat = tables_.space.min_value;
    context_.max_sat = tables_.space.max_value;
    // Read only where the lanes can score, which a larger one rules out.
    context_.penalty = static_cast<int>(std::clamp<score>(tables_.space.penalty, INT32_MIN, INT32_MAX));
    context_.order_of_slot = tables_.order_of_slot.data();
    context_.twin_of_slot = tables_.twin_of_slot.data();
    context_.pending = pending_.data();
}

namespace {

struct screen_colours {
    int paper = 0;
    int ink = 0;
    int bank = 0;  // the palette half, searched apart only with per-cell bright
};

screen_colours colours_of(const conversion_request& request, std::uint8_t attr) {
    const formats::cell_colours colours = formats::colours_of_byte(request.target, attr);
    return {colours.paper, colours.ink, request.bright_per_cell() ? colours.bank : formats::bright_bank};
}

}  // namespace

int search_tables::slot_of_attributes(std::uint8_t even, std::uint8_t odd) const {
    const auto [even_paper, even_ink, even_bank] = colours_of(request, even);
    const auto [odd_paper, odd_ink, odd_bank] = colours_of(request, odd);
    const int top = request.palette_max();
    if (even_paper >= even_ink || odd_paper >= odd_ink || even_ink > top || odd_ink > top) return -1;
    for (std::size_t pass = 0; pass < passes.size(); ++pass) {
        if (passes[pass] != std::pair{even_bank, odd_bank}) continue;
        const int order =
            static_cast<int>(pass) * per_pass + order_within_pass(top, even_paper, odd_paper, even_ink, odd_ink);
        return slot_of_order[static_cast<std::size_t>(order)];
    }
    return -1;
}

// Packs the cell's pixels in path order; false when the lanes cannot
// score them.
bool colour_search::load_visits(const work_raster& raster, int row, int col) {
    const int left = 8 * col;
    const int top = row * request_.cell_height;
    const std::vector<pixel_position>& path = top % 2 == 0 ? tables_.path_from_even_line : tables_.path_from_odd_line;
    int low = INT_MAX;
    int high = INT_MIN;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const rgb pixel = tables_.space.pixel(raster.at(left + path[i].x, top + path[i].y));
        low = std::min({low, pixel.red, pixel.green, pixel.blue});
        high = std::max({high, pixel.red, pixel.green, pixel.blue});
        visit_rg_[i] = pack_words(pixel.red, pixel.green);
        visit_b_[i] = pack_words(pixel.blue, 0);
        // Cut to 16 bits, as in the lanes: used only where they fit.
        visits_.component[0][i] = static_cast<std::int16_t>(pixel.red);
        visits_.component[1][i] = static_cast<std::int16_t>(pixel.green);
        visits_.component[2][i] = static_cast<std::int16_t>(pixel.blue);
    }
    return lanes_can_score(tables_.space, tables_.mix_low, tables_.mix_high, low, high, context_.path_length);
}

void colour_search::run_fresh(const lane_source& source, int count) {
    lane_source current = fresh(source);
    int from = 0;
    int which = 0;
    // A single group gains nothing from being packed, nor do lanes walked
    // one at a time, which offer their sums as soon as each is done.
    const bool one_at_a_time = kernel_choice_ == search_kernel::scalar;
    for (int stop : count <= lane_slack || one_at_a_time ? tables_.only_end : tables_.stops) {
        count = kernel_(current, count, from, stop, context_, survivors_[which].block());
        if (count == 0) return;
        current = survivors_[which].source();
        which ^= 1;
        from = stop;
    }
}

std::int32_t colour_search::bound_of(int slot) const {
    // A twin has its candidate's four mixes, so its bound.
    const int canonical = slot < tables_.canonical ? slot : tables_.twin_of_slot[static_cast<std::size_t>(slot)];
    return bound_of_canonical_[static_cast<std::size_t>(canonical)];
}

void colour_search::run_slots(const std::int32_t* slots, int count, slot_run run) {
    // The gathered arrays lie a known stride apart, so that each copy is
    // one load and one store.
    constexpr int stride = lane_storage::stride_for(chunk_lanes);
    std::int32_t* const gathered = gathered_.array(0);
    int lanes = 0;
    for (int i = 0; i < count; ++i) {
        const std::int32_t slot = slots[i];
        // The best only falls, so a bound above it now stays above it.
        if (run != slot_run::primers && bound_of(slot) > context_.best_sum) continue;
        const std::array<std::int32_t, 9>& candidate = tables_.lanes_of_slot[static_cast<std::size_t>(slot)];
        std::int32_t* const lane = gathered + lanes;
#pragma GCC unroll 8
        for (int k = 0; k < mix_arrays; ++k) lane[k * stride] = candidate[static_cast<std::size_t>(k)];
        // A primer's twin is scored in the canonical run, or is that
        // run's own candidate; a twin's has been scored already.
        lane[tag_array * stride] = run == slot_run::canonical ? candidate[mix_arrays] : slot;
        if (++lanes == chunk_lanes) {
            run_fresh(gathered_.source(), lanes);
            lanes = 0;
        }
    }
    if (lanes != 0) run_fresh(gathered_.source(), lanes);
}

void colour_search::match(const work_raster& raster, cell_table& cells, colour_work& work, int row, int col,
                          int below_matched_from) {
    cell& target = cells.at(row, col);
    if (kernel_choice_ == search_kernel::plain || !load_visits(raster, row, col)) {
        plain_match(raster, target, work, row, col);
        return;
    }
    context_.best_sum = INT32_MAX;
    context_.best_order = INT32_MAX;
    context_.pending_count = 0;
    std::int32_t primers[5];
    int primer_count = 0;
    const auto prime_with = [&](int r, int c) {
        if (r >= used_cell_rows(request_) || c < 0 || c >= used_cell_columns(request_)) return;
        if (r > row && c < below_matched_from) return;
        const int slot = tables_.slot_of_attributes(cells.at(r, c).attr[0], cells.at(r, c).attr[1]);
        if (slot >= 0) primers[primer_count++] = slot;
    };
    // Neighbours matched before this cell.
    prime_with(row, col + 1);
    prime_with(row, col + 2);
    prime_with(row + 1, col);
    prime_with(row + 1, col + 1);
    prime_with(row + 1, col - 1);
    run_slots(primers, primer_count, slot_run::primers);
    fill_level_bounds(tables_.reach, visits_, context_.min_sat, context_.max_sat, context_.penalty, level_bounds_);
    // Those whose bound is low are likelier to score low: scored first,
    // they bring the best down sooner for the rest.
    const std::int32_t promising = context_.best_sum / 4;
    int first = 0;
    int last = tables_.canonical;
    for (int group = 0; group < tables_.reach.groups(); ++group) {
        if (tables_.reach.group_bound(level_bounds_, group) > context_.best_sum) continue;
        const int end = std::min(tables_.canonical, (group + 1) * bound_group);
        for (int slot = group * bound_group; slot < end; ++slot) {
            const std::int32_t bound = tables_.reach.bound(level_bounds_, slot);
            bound_of_canonical_[static_cast<std::size_t>(slot)] = bound;
            if (bound <= promising) {
                hopeful_[static_cast<std::size_t>(first++)] = slot;
            } else if (bound <= context_.best_sum) {
                hopeful_[static_cast<std::size_t>(--last)] = slot;
            }
        }
    }
    const int hopeful = first + tables_.canonical - last;
    std::copy(hopeful_.begin() + last, hopeful_.end(), hopeful_.begin() + first);
    run_slots(hopeful_.data(), hopeful, slot_run::canonical);
    run_slots(pending_.data(), context_.pending_count, slot_run::twins);

    const candidate_colours& chosen = tables_.colours_of_slot[static_cast<std::size_t>(
        tables_.slot_of_order[static_cast<std::size_t>(context_.best_order)])];
    pick_colours(request_.colours, work, chosen);
    mix_colours(work, request_.mix);
    store_cell(request_, work, target, chosen);
}

void colour_search::plain_match(const work_raster& raster, cell& target, colour_work& work, int row, int col) const {
    if (narrow_sums_fit(tables_.space, tables_.mix_low, tables_.mix_high)) {
        plain_match_in<std::int64_t>(raster, target, work, row, col);
    } else {
        plain_match_in<score>(raster, target, work, row, col);
    }
}

template <class sum_type>
void colour_search::plain_match_in(const work_raster& raster, cell& target, colour_work& work, int row, int col) const {
    const palette& colours = request_.colours;
    const std::vector<pixel_position> path = cell_path(row, col, request_.cell_height);
    const int top = request_.palette_max();
    // Above every reachable sum, so that the best candidate is stored
    // whatever the penalty and the saturation limits.
    sum_type best = highest_sum<sum_type>();
    for (const auto& [even_bank, odd_bank] : tables_.passes) {
        // Paper below ink on each screen: every pair of distinct colours
        // once, and swapping them is left to the VRAM reordering.
        for (int a = 0; a < top; ++a) {
            for (int b = 0; b < top; ++b) {
                for (int c = top; c > a; --c) {
                    for (int d = top; d > b; --d) {
                        const candidate_colours candidate{a, c, b, d, even_bank, odd_bank};
                        pick_colours(colours, work, candidate);
                        mix_colours(work, request_.mix);
                        const std::optional<sum_type> sum = score_candidate<sum_type>(
                            tables_.space, raster, tables_.space.mixes(work.mixes), path, best);
                        if (sum && *sum < best) {
                            best = *sum;
                            store_cell(request_, work, target, candidate);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace parvolin
