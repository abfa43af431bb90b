#include "quarnel/attributes.h"

#include <algorithm>

#include "formats/zx_screen.h"

namespace quarnel {
namespace {

enum channel { blue_channel, green_channel, red_channel };

namespace zx = formats::zx_screen;

constexpr int colour_bit[3] = {zx::blue_bit, zx::green_bit, zx::red_bit};

// A colour of full channels counts each present channel as 256, so white
// (256) is brighter than any sample and always good enough as ink.
constexpr std::int32_t full_channel = 256;

struct block_choice {
    zx_colour paper;
    zx_colour ink;
    int paper_count = 0;
    int ink_count = 0;
};

// dominant_colour for n = 0, 1, 2 and 3 at once: each adds one channel to
// the one before.
using colour_ladder = std::array<zx_colour, 4>;

// luma_of each ZX colour number with 256 per present channel.
std::int32_t colour_luma(int number) {
    static const std::array<std::int32_t, 8> table = [] {
        std::array<std::int32_t, 8> lumas{};
        for (std::size_t colour = 0; colour < lumas.size(); ++colour) {
            lumas[colour] =
                luma_of((colour & zx::red_bit) ? full_channel : 0, (colour & zx::green_bit) ? full_channel : 0,
                        (colour & zx::blue_bit) ? full_channel : 0);
        }
        return lumas;
    }();
    return table[static_cast<std::size_t>(number)];
}

// Picking the strongest remaining channel n times takes the channels in
// order of value, a tie going to the later of blue, green, red; a channel
// below zero is never strong enough. So the rank of each channel (how many
// beat it) gives every rung at once, without the data-dependent branches of
// the picking loop, which the processor mispredicts on camera pictures.
colour_ladder dominant_colours(const sample_cell& cell) {
    const std::int32_t values[3] = {cell.blue, cell.green, cell.red};
    const int rank[3] = {
        int{values[green_channel] >= values[blue_channel]} + int{values[red_channel] >= values[blue_channel]},
        int{values[blue_channel] > values[green_channel]} + int{values[red_channel] >= values[green_channel]},
        int{values[blue_channel] > values[red_channel]} + int{values[green_channel] > values[red_channel]}};
    colour_ladder ladder;
    for (int n = 1; n <= 3; ++n) {
        int number = 0;
        for (int ch = blue_channel; ch <= red_channel; ++ch) {
            number += (rank[ch] < n && values[ch] >= 0) ? colour_bit[ch] : 0;
        }
        ladder[static_cast<std::size_t>(n)] = {number, colour_luma(number)};
    }
    return ladder;
}

// The choice for the block, given its darkest and brightest samples' colour
// ladders (dominant_colour for n = 0..3).
block_choice choose_colours(const colour_ladder& dark, const colour_ladder& bright, std::int32_t min_luma,
                            std::int32_t max_luma) {
    block_choice choice;
    for (int n = 2; n >= 0; --n) {
        choice.paper = dark[static_cast<std::size_t>(n)];
        choice.paper_count = n;
        if (choice.paper.luma <= min_luma) break;
    }
    for (int n = 1; n <= 3; ++n) {
        choice.ink = bright[static_cast<std::size_t>(n)];
        choice.ink_count = n;
        if (choice.ink.luma >= max_luma) break;
    }
    return choice;
}

// Maps the block's luminances onto 0..255 between paper and ink.
void stretch(sample_cell* const (&samples)[4], std::int32_t paper_luma, std::int32_t ink_luma) {
    if (ink_luma == paper_luma) return;
    for (sample_cell* s : samples) {
        const std::int32_t clamped = std::min(std::max(s->luma, paper_luma), ink_luma);
        s->luma = (clamped - paper_luma) * 255 / (ink_luma - paper_luma);
    }
}

}  // namespace

zx_colour dominant_colour(const sample_cell& cell, int n) {
    return dominant_colours(cell)[static_cast<std::size_t>(std::clamp(n, 0, 3))];
}

void choose_attributes(sample_grid& grid, attribute_table& attributes, std::int32_t shrink_ceiling) {
    for (int by = 0; by < block_rows; ++by) {
        for (int bx = 0; bx < block_columns; ++bx) {
            // Visited lower right first, so that on equal luminances the
            // upper-left sample ends up as the dark and the bright one.
            sample_cell* const samples[4] = {&grid.sample(2 * by + 1, 2 * bx + 1), &grid.sample(2 * by + 1, 2 * bx),
                                             &grid.sample(2 * by, 2 * bx + 1), &grid.sample(2 * by, 2 * bx)};
            std::int32_t min_luma = 256;
            std::int32_t max_luma = 0;
            const sample_cell* dark = samples[0];
            const sample_cell* bright = samples[0];
            for (const sample_cell* s : samples) {
                if (s->luma <= min_luma) {
                    dark = s;
                    min_luma = s->luma;
                }
                if (s->luma >= max_luma) {
                    bright = s;
                    max_luma = s->luma;
                }
            }
            const colour_ladder dark_ladder = dominant_colours(*dark);
            const colour_ladder bright_ladder = dominant_colours(*bright);
            block_choice choice = choose_colours(dark_ladder, bright_ladder, min_luma, max_luma);
            // A block of little contrast between colours two steps apart in
            // the chain is treated as flat around its mean.
            if (choice.ink_count - choice.paper_count == 2 && max_luma != min_luma &&
                (max_luma - min_luma) * 256 / (choice.ink.luma - choice.paper.luma) < shrink_ceiling) {
                min_luma = max_luma = (max_luma + min_luma) / 2;
                choice = choose_colours(dark_ladder, bright_ladder, min_luma, max_luma);
            }
            attributes[static_cast<std::size_t>(by * block_columns + bx)] =
                zx::attribute{choice.ink.number, choice.paper.number, true, false}.byte();
            stretch(samples, choice.paper.luma, choice.ink.luma);
        }
    }
}

}  // namespace quarnel
