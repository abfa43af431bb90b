/*
 * Plain, unoptimised versions of the three conversion steps, in the order scale_selection,
 * match_picture, dither_picture. Scaling fills the work raster; the search tries colour candidates
 * per cell against that raster and stores the winner's colours and mixes; the dithering then reads
 * those mixes, writes the bitmaps and alters the raster as errors spread. The search leaves the
 * raster untouched, so it has to run before the dithering. Sums and distances are held in 128-bit
 * integers, while raster elements stay 32-bit and saturate.
 */
#include "tests/parvolin/reference_conversion.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "formats/palette.h"

#include "parvolin/convert/light.h"

namespace parvolin_reference {
namespace {

using parvolin::rgb;

bool in_light(const parvolin::conversion_request& config) { return config.mix == parvolin::colour_mix::light; }

// Wide enough for any distance or sum the int settings can produce.
__extension__ typedef __int128 wide;
__extension__ typedef unsigned __int128 unsigned_wide;
// All bits set, shifted right once, gives the largest signed 128-bit value. A search starting from
// it takes its first candidate, because real distances stay below it.
const wide above_everything = static_cast<wide>(~unsigned_wide{0} >> 1);

wide square(wide value) { return value * value; }

// The mix and the value must be on the same scale: levels, light or search light, as the caller
// has prepared them.
wide distance(const rgb& mix, const wide (&value)[3]) {
    return square(mix.red - value[0]) + square(mix.green - value[1]) + square(mix.blue - value[2]);
}

// What the search holds the pixel plus its error to, and what a hold costs.
struct search_limits {
    wide low;
    wide high;
    wide penalty;
};

// The limits are on the scale that searched() and searched_mix() produce, so the three must change
// together.
search_limits limits_of_search(const parvolin::conversion_request& config) {
    if (!in_light(config)) return {config.min_sat, config.max_sat, config.penalty};
    const wide white = parvolin::search_light(parvolin::light_of_level(255));
    // Penalties are added to squared distances. Steps four times finer make squares 16 times
    // larger, so the factor keeps the penalty's weight. Widening before the multiplication keeps a
    // large int penalty from overflowing.
    return {parvolin::search_light(parvolin::light_of_level(config.min_sat)) - white,
            parvolin::search_light(parvolin::light_of_level(config.max_sat)), wide{config.penalty} * 16};
}

// A raster component, and a mix, as the search compares them.
int searched(const parvolin::conversion_request& config, int component) {
    // In light mode the raster already holds light, so one conversion is enough here.
    return in_light(config) ? parvolin::search_light(component) : component;
}

// Mixes are stored as levels, so in light mode they need one conversion more than raster
// components do.
rgb searched_mix(const parvolin::conversion_request& config, const rgb& mix) {
    if (!in_light(config)) return mix;
    return {parvolin::search_light(parvolin::light_of_level(mix.red)),
            parvolin::search_light(parvolin::light_of_level(mix.green)),
            parvolin::search_light(parvolin::light_of_level(mix.blue))};
}

// The pixel plus the running error, clamped, mapped to the nearest mix;
// updates the running error and returns the distance plus the penalties.
wide nearest_mix(const search_limits& limits, const std::array<rgb, 4>& mixes, const rgb& pixel, wide (&error)[3]) {
    wide value[3] = {error[0] + pixel.red, error[1] + pixel.green, error[2] + pixel.blue};
    wide penalty = 0;
    for (wide& component : value) {
        // Each component is held and charged on its own, so with low not above high a pixel pays
        // at most three penalties.
        if (component < limits.low) {
            component = limits.low;
            penalty += limits.penalty;
        }
        if (component > limits.high) {
            component = limits.high;
            penalty += limits.penalty;
        }
    }
    wide best = above_everything;
    int chosen = 3;
    // Counting down with a strict comparison gives ties to the higher index: if mixes 3 and 0 are
    // the same colour, 3 is chosen. The dithering breaks ties the same way.
    for (int i = 3; i >= 0; --i) {
        const wide d = distance(mixes[static_cast<std::size_t>(i)], value);
        if (d < best) {
            best = d;
            chosen = i;
        }
    }
    const rgb& mix = mixes[static_cast<std::size_t>(chosen)];
    // The new error is measured from the held value, so whatever the hold cut off is forgotten.
    // With a pixel of 250, an error of 20 and a high limit of 255, the value is 255, and a mix of
    // 255 leaves an error of 0, not 15.
    error[0] = value[0] - mix.red;
    error[1] = value[1] - mix.green;
    error[2] = value[2] - mix.blue;
    // The penalty is the same for all four mixes, so it affects the candidate's sum but not the
    // choice of mix.
    return best + penalty;
}

// The candidate's sum along the cell's path: the lines in turn (even lines
// rightwards, odd lines leftwards), then the columns in turn (even columns
// upwards, odd columns downwards), with one running error throughout.
// False when the sum reaches `best` on the way.
bool score_candidate(const parvolin::conversion_request& config, const parvolin::work_raster& raster,
                     const std::array<rgb, 4>& mixes_as_levels, int row, int col, wide best, wide& sum) {
    const search_limits limits = limits_of_search(config);
    const std::array<rgb, 4> mixes = {
        searched_mix(config, mixes_as_levels[0]), searched_mix(config, mixes_as_levels[1]),
        searched_mix(config, mixes_as_levels[2]), searched_mix(config, mixes_as_levels[3])};
    const auto pixel = [&](int x, int y) {
        const rgb& element = raster.at(x, y);
        return rgb{searched(config, element.red), searched(config, element.green), searched(config, element.blue)};
    };
    // Both passes cover the whole cell, so every pixel counts twice: 128 steps for a cell 8 lines
    // high.
    const int h = config.cell_height;
    const int top = row * h;
    const int bottom = top + h - 1;
    const int left = 8 * col;
    wide error[3] = {0, 0, 0};
    sum = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int i = 0; i < 8; ++i) {
            const int x = y % 2 == 0 ? left + i : left + 7 - i;
            sum += nearest_mix(limits, mixes, pixel(x, y), error);
            // Squares are never negative, so with a penalty that is not negative the sum cannot
            // fall again. Stopping at equality also rejects ties, and the sum left behind is then
            // only partial.
            if (sum >= best) return false;
        }
    }
    // The error is not reset here: the first column starts with what the last line left over.
    for (int x = left; x < left + 8; ++x) {
        for (int i = 0; i < h; ++i) {
            const int y = x % 2 == 0 ? bottom - i : top + i;
            sum += nearest_mix(limits, mixes, pixel(x, y), error);
            if (sum >= best) return false;
        }
    }
    return true;
}

// What the dithering holds every pixel plus its error to.
struct dither_limits {
    std::int32_t low;
    std::int32_t high;
};

dither_limits limits_of_dithering(const parvolin::conversion_request& config) {
    // The dithering works on the raster's own scale, so the limits become light but not the finer
    // search light.
    if (!in_light(config)) return {config.min_sat, config.max_sat};
    return {parvolin::light_of_level(config.min_sat), parvolin::light_of_level(config.max_sat)};
}

std::int32_t clamped(std::int32_t value, const dither_limits& limits) {
    if (value < limits.low) value = limits.low;
    if (value > limits.high) value = limits.high;
    return value;
}

// Narrowing a 128-bit value that does not fit would lose its upper bits, so it is held at the
// nearest int limit first.
std::int32_t held_at_int_limits(wide value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<std::int32_t>(value);
}

// What truncation drops is lost, not passed on. An error of 10 gives shares of 4, 1, 3 and 0 for
// the weights 7, 3, 5 and 1, so 8 of the 10 are spread.
void add_share(rgb& element, int weight, const wide (&error)[3]) {
    // Division truncates toward zero, for each share on its own.
    element.red = held_at_int_limits(element.red + weight * error[0] / 16);
    element.green = held_at_int_limits(element.green + weight * error[1] / 16);
    element.blue = held_at_int_limits(element.blue + weight * error[2] / 16);
}

}  // namespace

void match_cell(const parvolin::conversion_request& config, const parvolin::work_raster& raster,
                parvolin::cell_table& cells, int row, int col) {
    const parvolin::palette& colours = config.colours;
    parvolin::cell& target = cells.at(row, col);
    parvolin::colour_work work;
    // Fixed colours need no search: the one candidate is mixed and stored without looking at the
    // raster.
    if (config.fixed) {
        const parvolin::candidate_colours fixed = parvolin::fixed_candidate(*config.fixed);
        parvolin::pick_colours(colours, work, fixed);
        parvolin::mix_colours(work, config.mix);
        parvolin::store_cell(config, work, target, fixed);
        return;
    }
    const int top = config.palette_max();
    wide best = above_everything;
    int even_bank = 0;
    int odd_bank = 0;
    // Each round tries one pair of banks, with a < c and b < d throughout. With top at 7 there are
    // 28 pairs for each screen, so 784 candidates a round.
    for (;;) {
        for (int a = 0; a < top; ++a) {
            for (int b = 0; b < top; ++b) {
                for (int c = top; c > a; --c) {
                    for (int d = top; d > b; --d) {
                        parvolin::pick_colours(colours, work, {a, c, b, d, even_bank, odd_bank});
                        parvolin::mix_colours(work, config.mix);
                        wide sum = 0;
                        // Only a strictly smaller sum replaces the stored cell, so among equals
                        // the first one tried stays. The loop order is therefore part of the
                        // result.
                        if (score_candidate(config, raster, work.mixes, row, col, best, sum) && sum < best) {
                            best = sum;
                            parvolin::store_cell(config, work, target, {a, c, b, d, even_bank, odd_bank});
                        }
                    }
                }
            }
        }
        // With top at 7 the rounds use the even and odd banks (0, 0), (0, 8) and (8, 8), then stop
        // because both are set. The pair (8, 0) is not tried. Without bright_per_cell() only the
        // first round runs.
        if ((even_bank & odd_bank) != 0) break;
        if (odd_bank != 0) even_bank = odd_bank;
        odd_bank = top + 1;
        if (!config.bright_per_cell()) break;
    }
}

void match_picture(const parvolin::conversion_request& config, const parvolin::work_raster& raster,
                   parvolin::cell_table& cells) {
    // Each cell starts with zero error and writes only its own entry, so no cell's result depends
    // on another's.
    for (int row = parvolin::used_cell_rows(config) - 1; row >= 0; --row) {
        for (int col = parvolin::used_cell_columns(config) - 1; col >= 0; --col) {
            match_cell(config, raster, cells, row, col);
        }
    }
}

void dither_picture(const parvolin::conversion_request& config, parvolin::work_raster& raster,
                    parvolin::cell_table& cells) {
    const dither_limits limits = limits_of_dithering(config);
    for (int y = 0; y < config.height(); ++y) {
        const bool left_to_right = y % 2 == 0;
        const int ahead = left_to_right ? 1 : -1;
        std::array<rgb, 4> mixes{};
        for (int step = 0; step < config.width(); ++step) {
            const int x = left_to_right ? step : config.width() - 1 - step;
            parvolin::cell& current = cells.at(y / config.cell_height, x / 8);
            // Every eighth step enters a new cell in either direction, which relies on the width
            // being a multiple of 8. The mixes are copied so that their conversion to light does
            // not touch the cell.
            if (step % 8 == 0) {
                mixes = current.mixes;
                // In light the pixels are compared with the light of the mixes.
                if (in_light(config)) {
                    for (rgb& mix : mixes) mix = parvolin::light_of(mix);
                }
            }
            rgb& element = raster.at(x, y);
            // By now every earlier neighbour has added its share. Holding the value here, before
            // the error is taken, keeps errors from building up without bound.
            element = {clamped(element.red, limits), clamped(element.green, limits), clamped(element.blue, limits)};
            const wide value[3] = {element.red, element.green, element.blue};
            wide best = above_everything;
            int chosen = 0;
            for (int k = 3; k >= 0; --k) {
                const wide d = distance(mixes[static_cast<std::size_t>(k)], value);
                if (d < best) {
                    best = d;
                    chosen = k;
                }
            }
            const auto line = static_cast<std::size_t>(y % config.cell_height);
            for (std::size_t screen = 0; screen < 2; ++screen) {
                // A mix index is 2 * even + odd, so index 2 sets the bit on screen 0 and clears it
                // on screen 1.
                const int bit = screen == 0 ? chosen >> 1 : chosen & 1;
                std::uint8_t& byte = current.bitmap[screen][line];
                // Eight shifts push out the whole old byte, so the bitmap need not be cleared
                // first. In both directions the leftmost pixel ends in bit 7.
                byte = left_to_right ? static_cast<std::uint8_t>((byte << 1) | bit)
                                     : static_cast<std::uint8_t>((byte >> 1) | (bit << 7));
            }
            const rgb& mix = mixes[static_cast<std::size_t>(chosen)];
            const wide error[3] = {value[0] - mix.red, value[1] - mix.green, value[2] - mix.blue};
            // At the picture's edges these land in the guard columns and the guard row, which the
            // loop never reads as pixels. The weights 7, 3, 5 and 1 add up to 16.
            add_share(raster.at(x + ahead, y), 7, error);
            add_share(raster.at(x - ahead, y + 1), 3, error);
            add_share(raster.at(x, y + 1), 5, error);
            add_share(raster.at(x + ahead, y + 1), 1, error);
        }
    }
}

// A source pixel's share of a target pixel along one axis: offset is
// where it starts inside the target pixel (in 1/sel_w of a target pixel,
// a source pixel being `width` long), or, negative, the part that spills
// into the next one.
int share(int offset, int width, int sel_w) {
    // With sel_w 300 and width 256, source pixel 1 starts at offset 256: 44 units fit here, and
    // for the next target pixel the offset is -44, leaving 212.
    if (offset >= 0) return std::min(sel_w - offset, width);
    return std::max(offset + width, 0);
}

void scale_selection(const parvolin::conversion_request& config, const parvolin::source_picture& picture,
                     const parvolin::selection& region, parvolin::work_raster& raster) {
    // The shares below are added to what is there, so the raster has to start at zero.
    raster.clear();
    const int width = config.width();
    const int full = width * width;
    // The loops end at the picture's edge or when the target is full, whichever comes first.
    // Target pixels that no source pixel reaches stay black.
    for (std::int64_t sy = region.y, ty = 0, ey = 0; ty < config.height() && sy < picture.height; ++sy) {
        for (std::int64_t sx = region.x, tx = 0, ex = 0; tx < width && sx < picture.width; ++sx) {
            const std::uint32_t word = picture.pixels[static_cast<std::size_t>(sy * picture.width + sx)];
            const int component[3] = {static_cast<int>(word >> 16 & 0xFF), static_cast<int>(word >> 8 & 0xFF),
                                      static_cast<int>(word & 0xFF)};
            for (int down = 0; down < 2; ++down) {
                for (int across = 0; across < 2; ++across) {
                    const int area = share(static_cast<int>(ex) - across * region.w, width, region.w) *
                                     share(static_cast<int>(ey) - down * region.w, width, region.w);
                    rgb& element = raster.at(static_cast<int>(tx) + across, static_cast<int>(ty) + down);
                    element.red += component[0] * area / full;
                    element.green += component[1] * area / full;
                    element.blue += component[2] * area / full;
                }
            }
            // One subtraction is enough only while region.w is at least the width, so that a
            // source pixel spans at most two target pixels along each axis.
            ex += width;
            if (ex >= region.w) {
                ex -= region.w;
                ++tx;
            }
        }
        // Rows use the same width and region.w as columns, which keeps the picture's proportions.
        ey += width;
        if (ey >= region.w) {
            ey -= region.w;
            ++ty;
        }
    }
    const auto normalised = [&](std::int32_t sum) {
        // At region.w 512 and width 256, four white source pixels sum to 1020, and 65536 * 1020 /
        // 512 / 512 is 255. The product nears 255 * region.w * region.w, beyond 32 bits from a
        // region.w of about 2900, hence the 64-bit start.
        return static_cast<std::int32_t>(std::int64_t{width} * width * sum / region.w / region.w);
    };
    for (int y = 0; y < config.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            rgb& element = raster.at(x, y);
            element = {normalised(element.red), normalised(element.green), normalised(element.blue)};
            // Grey is taken from the normalised colour, so it carries the same truncations as the
            // colour picture.
            if (config.grey) {
                const std::int32_t grey = formats::grey_of(element);
                element = {grey, grey, grey};
            }
        }
    }
}

}  // namespace parvolin_reference
