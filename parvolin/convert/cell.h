#pragma once
// The attribute-cell model. Every cell of 8 pixels by cell_height lines
// carries two screens that the target shows alternately, the even screen
// (0) and the odd screen (1); each screen has a bitmap and an attribute
// byte naming its paper (0-bits) and ink (1-bits). The eye sees the
// average of the two screens, so every pixel shows one of four mixes,
// numbered 2 x even bit + odd bit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "parvolin/convert/conversion_request.h"

namespace parvolin {

// Which of a cell's two screens.
enum class pair_screen { even = 0, odd = 1 };

constexpr std::size_t index_of(pair_screen screen) { return static_cast<std::size_t>(screen); }

struct cell {
    // [index_of(screen)][line]; bit 7 is the leftmost pixel, a set bit shows ink.
    std::array<std::array<std::uint8_t, 8>, 2> bitmap{};
    // ZX Spectrum attribute bytes, or C-64 screen-memory colour bytes.
    std::array<std::uint8_t, 2> attr{};  // [index_of(screen)]
    // The mixes as they were when the cell's colours were stored.
    std::array<rgb, 4> mixes{};
};

// Room for 320 x 200 pixels at cell_height 1, the largest mode.
inline constexpr int cell_rows = 200;
inline constexpr int cell_columns = 40;

struct cell_table {
    std::array<std::array<cell, cell_columns>, cell_rows> cells{};

    cell& at(int row, int col) { return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]; }
    const cell& at(int row, int col) const {
        return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    }
    void clear() { cells = {}; }
};

inline int used_cell_rows(const conversion_request& request) { return request.height() / request.cell_height; }
inline int used_cell_columns(const conversion_request& request) { return request.width() / 8; }

// The colours of the cell being worked on: even paper, even ink, odd
// paper, odd ink; and their mixes: [0] both papers, [1] even paper with
// odd ink, [2] even ink with odd paper, [3] both inks.
struct colour_work {
    std::array<rgb, 4> work_colours{};
    std::array<rgb, 4> mixes{};
};

// One cell's colours: the paper and ink numbers of each screen and the
// palette bank each screen takes them from. Small, as the search keeps one
// per candidate.
struct candidate_colours {
    candidate_colours() = default;
    candidate_colours(int even_paper_number, int even_ink_number, int odd_paper_number, int odd_ink_number,
                      int even_bank_number, int odd_bank_number)
        : even_paper(static_cast<std::int8_t>(even_paper_number)),
          even_ink(static_cast<std::int8_t>(even_ink_number)),
          odd_paper(static_cast<std::int8_t>(odd_paper_number)),
          odd_ink(static_cast<std::int8_t>(odd_ink_number)),
          even_bank(static_cast<std::int8_t>(even_bank_number)),
          odd_bank(static_cast<std::int8_t>(odd_bank_number)) {}

    std::int8_t even_paper = 0;
    std::int8_t even_ink = 0;
    std::int8_t odd_paper = 0;
    std::int8_t odd_ink = 0;
    std::int8_t even_bank = 0;
    std::int8_t odd_bank = 0;
};

void pick_colours(const palette& colours, colour_work& work, const candidate_colours& chosen);

// Each mix is the average of its two screen colours, as the eye averages
// the alternating screens: by `rule`, of their numbers or of their light.
void mix_colours(colour_work& work, colour_mix rule);

// The palette entries the cell's attribute bytes name, into work_colours.
void load_cell_colours(const conversion_request& request, const cell& source, colour_work& work);

// Keeps the working mixes in the cell and encodes its attribute bytes.
void store_cell(const conversion_request& request, const colour_work& work, cell& target,
                const candidate_colours& chosen);

// The colours -c gives every cell.
candidate_colours fixed_candidate(const fixed_colours& fixed);

// Distances and sums of the colour search. Wide enough that saturation
// limits and penalties anywhere in the int range cannot overflow them.
__extension__ typedef __int128 score;
__extension__ typedef unsigned __int128 unsigned_score;
inline constexpr score score_max = static_cast<score>(~unsigned_score{0} >> 1);

// The largest score or narrower sum (std::numeric_limits knows no
// __int128 in strict C++).
template <class sum_type>
constexpr sum_type highest_sum() {
    if constexpr (std::is_same_v<sum_type, score>) {
        return score_max;
    } else {
        return std::numeric_limits<sum_type>::max();
    }
}

// A component of pixel plus carried error, held to min_sat..max_sat; each
// bound that fires adds `penalty` to `paid`. The lower bound first: with
// min_sat above max_sat both fire and the upper bound wins.
template <class value_type, class penalty_type, class sum_type>
value_type clamp_component(value_type value, int min_sat, int max_sat, penalty_type penalty, sum_type& paid) {
    if (value < min_sat) {
        value = min_sat;
        paid += penalty;
    }
    if (value > max_sat) {
        value = max_sat;
        paid += penalty;
    }
    return value;
}

}  // namespace parvolin
