#pragma once
// A lower bound of a candidate's whole sum that needs, of the candidate,
// only the highest and the lowest value each colour component takes among
// its four mixes, and of the cell a small table made once: the colour
// search skips every candidate whose bound is above the best sum it has
// found, without walking its path. Why the bound never exceeds the sum is
// argued in candidate_bounds.cpp.

#include <array>
#include <cstdint>
#include <vector>

#include "parvolin/convert/conversion_request.h"

namespace parvolin {

// A side is one colour component seen from above (the highest value any
// of a candidate's mixes has in it) or from below (the lowest); the
// sides of red, green and blue from above, then from below.
inline constexpr int bound_sides = 6;
// The values of a side that the cell table holds bounds for; a candidate
// takes those of the nearest level on its safe side.
inline constexpr int bound_levels = 32;

// Bounds per side and level, side after side.
using level_bounds = std::array<std::int32_t, bound_sides * bound_levels>;

// Candidates are bounded a group at a time before one at a time.
inline constexpr int bound_group = 16;

// The levels of a run and every bounded candidate's level on each side,
// made once from the candidates' mixes. The candidates are known by their
// place in order(), which keeps those that reach alike in the same group.
class candidate_reach {
public:
    candidate_reach() = default;
    explicit candidate_reach(const std::vector<std::array<rgb, 4>>& mixes);

    // Indexes into the mixes given, place by place.
    const std::vector<int>& order() const { return order_; }
    int groups() const { return static_cast<int>(group_level_.size()); }

    // The side's levels, ascending, in the form the cell table takes
    // them (those of a side from below negated).
    const std::array<int, bound_levels>& levels(int side) const { return levels_[static_cast<std::size_t>(side)]; }

    // The bound of the candidate at `place`, and one that no candidate of
    // the group (places bound_group x group onwards) is below.
    std::int32_t bound(const level_bounds& table, int place) const {
        return sum_of(table, level_of_place_[static_cast<std::size_t>(place)]);
    }
    std::int32_t group_bound(const level_bounds& table, int group) const {
        return sum_of(table, group_level_[static_cast<std::size_t>(group)]);
    }

private:
    using side_levels = std::array<std::uint8_t, bound_sides>;

    static std::int32_t sum_of(const level_bounds& table, const side_levels& level) {
        const std::int32_t* side = table.data();
        return side[level[0]] + side[bound_levels + level[1]] + side[2 * bound_levels + level[2]] +
               side[3 * bound_levels + level[3]] + side[4 * bound_levels + level[4]] +
               side[5 * bound_levels + level[5]];
    }
    void place_levels(const std::vector<std::array<int, bound_sides>>& reach);
    void group_alike(std::size_t begin, std::size_t end, const std::vector<side_levels>& level);

    std::array<std::array<int, bound_levels>, bound_sides> levels_{};
    std::vector<int> order_;
    std::vector<side_levels> level_of_place_;
    std::vector<side_levels> group_level_;
};

// The cell's pixels in path order, one array per component.
struct cell_visits {
    std::array<std::vector<std::int16_t>, 3> component;
    int length = 0;
};

// Fills `table` for a cell: for every side and level, a lower bound of
// what a candidate whose mixes reach no further than the level pays
// along the path. Needs min_sat <= max_sat and a penalty of zero or more,
// and the numbers the lanes need: values in 16 bits, sums in 31.
void fill_level_bounds(const candidate_reach& reach, const cell_visits& visits, int min_sat, int max_sat, int penalty,
                       level_bounds& table);

}  // namespace parvolin
