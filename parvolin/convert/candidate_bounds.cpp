// Why no candidate pays less along the path than its bound.
//
// Follow one colour component of a candidate's walk. At a visit the pixel
// p plus the carried error e is clamped to min_sat..max_sat, the nearest
// mix m is chosen, the error becomes clamp(p + e) - m, and the visit adds
// the squared distance from the clamped value to m, which is exactly the
// squared length of the new error, plus the penalty for every component
// the clamp changed.
//
// From above: let top be the highest value the component has among the
// candidate's four mixes, so m <= top whichever mix is chosen. The error
// starts at 0; set L = 0 and, at every visit, L' = clamp(p + L) - top.
// The clamp never decreases when its argument grows (min_sat <= max_sat),
// so e >= L before a visit gives e' = clamp(p + e) - m >= clamp(p + L) -
// top = L', and e >= L holds along the whole path. Where L' > 0, the new
// error is at least L' > 0, and the visit adds at least L'^2 for this
// component; where p + L > max_sat, p + e is above max_sat too, the clamp
// fires and the visit pays the penalty (zero or more) for it.
//
// From below, the same with the lowest value bottom: e <= U, U starting at
// 0 and U' = clamp(p + U) - bottom; the visit adds at least U'^2 where
// U' < 0, and the penalty where p + U < min_sat.
//
// At one visit L' <= e' <= U', so L' > 0 and U' < 0 never hold together,
// and p + L <= p + U, so the two penalties never both count; what the two
// sides of a component claim is therefore part of that component's share
// of the visit, and the three components' shares add up to the visit's
// distance and penalties. Summed over the path, the six sides' claims are
// at most the candidate's whole sum.
//
// Levels: a higher top lowers L at every visit (by induction, as above),
// so it never raises the claim. The cell's table holds the claims of a
// fixed set of levels per side; a candidate takes the level at or above
// its own top (negated bottom), whose claim is at most its own.
//
// Numbers: every L and U is a clamped value minus a mix component, and
// every claim of a visit at most a squared difference plus a penalty, the
// quantities whose sums over the path the lanes check to fit 31 bits; the
// six claims of a candidate add up to at most its sum, which fits too.

#include "parvolin/convert/candidate_bounds.h"

#include <algorithm>
#include <cstdint>

namespace parvolin {

candidate_reach::candidate_reach(const std::vector<std::array<rgb, 4>>& mixes) {
    std::vector<std::array<int, bound_sides>> reach(mixes.size());
    for (std::size_t i = 0; i < mixes.size(); ++i) {
        std::array<int, bound_sides>& sides = reach[i];
        sides.fill(INT32_MIN);
        for (const rgb& mix : mixes[i]) {
            const int component[3] = {mix.red, mix.green, mix.blue};
            for (std::size_t c = 0; c < 3; ++c) {
                sides[c] = std::max(sides[c], component[c]);
                sides[3 + c] = std::max(sides[3 + c], -component[c]);
            }
        }
    }
    place_levels(reach);
}

// Every value of a side as a level while they fit; otherwise levels
// spread evenly over the values in order, the highest among them, so that
// every value has a level at or above it. Then the candidates in groups
// of alike levels, and the highest level of each group on each side.
void candidate_reach::place_levels(const std::vector<std::array<int, bound_sides>>& reach) {
    std::vector<side_levels> level(reach.size());
    for (std::size_t side = 0; side < bound_sides; ++side) {
        std::vector<int> values;
        values.reserve(reach.size());
        for (const std::array<int, bound_sides>& sides : reach) values.push_back(sides[side]);
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        std::array<int, bound_levels>& side_level = levels_[side];
        const auto n = values.size();
        for (std::size_t j = 0; j < bound_levels; ++j) {
            side_level[j] = values.empty()      ? 0
                            : n <= bound_levels ? values[std::min(j, n - 1)]
                                                : values[((j + 1) * n + bound_levels - 1) / bound_levels - 1];
        }
        for (std::size_t i = 0; i < reach.size(); ++i) {
            auto* const at_or_above = std::lower_bound(side_level.begin(), side_level.end(), reach[i][side]);
            level[i][side] = static_cast<std::uint8_t>(at_or_above - side_level.begin());
        }
    }
    order_.resize(reach.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    group_alike(0, order_.size(), level);
    level_of_place_.resize(order_.size());
    group_level_.assign((order_.size() + bound_group - 1) / bound_group, {});
    for (std::size_t place = 0; place < order_.size(); ++place) {
        level_of_place_[place] = level[static_cast<std::size_t>(order_[place])];
        side_levels& group = group_level_[place / bound_group];
        for (std::size_t side = 0; side < bound_sides; ++side) {
            group[side] = std::max(group[side], level_of_place_[place][side]);
        }
    }
}

// Halves the places at the median of the side whose levels spread most,
// on group boundaries, until each part is one group: a group's bound takes
// the highest level on every side, so it is close to its members' own
// bounds when they reach alike.
void candidate_reach::group_alike(std::size_t begin, std::size_t end, const std::vector<side_levels>& level) {
    if (end - begin <= bound_group) return;
    std::size_t widest = 0;
    int widest_spread = -1;
    for (std::size_t side = 0; side < bound_sides; ++side) {
        int low = bound_levels;
        int high = -1;
        for (std::size_t place = begin; place < end; ++place) {
            const int value = level[static_cast<std::size_t>(order_[place])][side];
            low = std::min(low, value);
            high = std::max(high, value);
        }
        if (high - low > widest_spread) {
            widest_spread = high - low;
            widest = side;
        }
    }
    const std::size_t half = std::max<std::size_t>(1, (end - begin) / 2 / bound_group) * bound_group;
    const auto first = order_.begin() + static_cast<std::ptrdiff_t>(begin);
    std::nth_element(first, first + static_cast<std::ptrdiff_t>(half),
                     order_.begin() + static_cast<std::ptrdiff_t>(end), [&](int a, int b) {
                         const side_levels& la = level[static_cast<std::size_t>(a)];
                         const side_levels& lb = level[static_cast<std::size_t>(b)];
                         return la[widest] != lb[widest] ? la[widest] < lb[widest] : a < b;
                     });
    group_alike(begin, begin + half, level);
    group_alike(begin + half, end, level);
}

namespace {

// The claims of one side for every level at once, in 16-bit values
// (which the lanes' check covers: pixel plus error, and clamped values
// minus mix components) and 32-bit sums; the penalties are counted and
// paid at the end.
template <bool from_above>
void fill_side(const std::int16_t* values, int length, std::int16_t low, std::int16_t high, int penalty,
               const std::array<int, bound_levels>& levels, std::int32_t* claim) {
    std::int16_t level[bound_levels];
    for (std::size_t j = 0; j < bound_levels; ++j)
        level[j] = static_cast<std::int16_t>(from_above ? levels[j] : -levels[j]);
    std::int16_t reach[bound_levels] = {};
    std::int16_t clamped_count[bound_levels] = {};
    std::int32_t sum[bound_levels] = {};
    for (int i = 0; i < length; ++i) {
        const std::int16_t pixel = values[i];
        for (std::size_t j = 0; j < bound_levels; ++j) {
            const auto value = static_cast<std::int16_t>(pixel + reach[j]);
            clamped_count[j] = static_cast<std::int16_t>(clamped_count[j] + (from_above ? value > high : value < low));
            const std::int16_t clamped = std::min(std::max(value, low), high);
            reach[j] = static_cast<std::int16_t>(clamped - level[j]);
            const std::int16_t beyond =
                from_above ? std::max(reach[j], std::int16_t{0}) : std::min(reach[j], std::int16_t{0});
            sum[j] += beyond * beyond;
        }
    }
    for (std::size_t j = 0; j < bound_levels; ++j) {
        claim[j] = static_cast<std::int32_t>(sum[j] + std::int64_t{clamped_count[j]} * penalty);
    }
}

}  // namespace

void fill_level_bounds(const candidate_reach& reach, const cell_visits& visits, int min_sat, int max_sat, int penalty,
                       level_bounds& table) {
    const auto low = static_cast<std::int16_t>(min_sat);
    const auto high = static_cast<std::int16_t>(max_sat);
    for (std::size_t c = 0; c < 3; ++c) {
        const std::int16_t* values = visits.component[c].data();
        fill_side<true>(values, visits.length, low, high, penalty, reach.levels(static_cast<int>(c)),
                        table.data() + c * bound_levels);
        fill_side<false>(values, visits.length, low, high, penalty, reach.levels(static_cast<int>(3 + c)),
                         table.data() + (3 + c) * bound_levels);
    }
}

}  // namespace parvolin
