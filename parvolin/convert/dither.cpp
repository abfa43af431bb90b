#include "parvolin/convert/dither.h"

#include <climits>
#include <cstdint>

namespace parvolin {
namespace {

// The upper bound last, so that it wins when the limits cross. Written
// without branches: which way a pixel goes is as good as random.
std::int32_t clamp_component(std::int32_t value, const settings& config) {
    value = value < config.min_sat ? config.min_sat : value;
    return value > config.max_sat ? config.max_sat : value;
}

// Within this range every squared distance fits 64 bits; beyond it (only
// with saturation limits or mixes far outside 0..255) the search's wide
// arithmetic decides.
constexpr std::int64_t narrow_limit = std::int64_t{1} << 29;

bool narrow(std::int64_t value) { return value >= -narrow_limit && value <= narrow_limit; }

bool narrow(const rgb& colour) { return narrow(colour.red) && narrow(colour.green) && narrow(colour.blue); }

bool narrow(const std::array<rgb, 4>& mixes) {
    return narrow(mixes[0]) && narrow(mixes[1]) && narrow(mixes[2]) && narrow(mixes[3]);
}

std::int64_t narrow_distance(const rgb& mix, const rgb& value) {
    const std::int64_t red = std::int64_t{mix.red} - value.red;
    const std::int64_t green = std::int64_t{mix.green} - value.green;
    const std::int64_t blue = std::int64_t{mix.blue} - value.blue;
    return red * red + green * green + blue * blue;
}

// Starting above every possible distance means a mix is always chosen;
// equal distances go to the higher mix number.
std::size_t nearest_of(const std::array<rgb, 4>& mixes, const rgb& value, bool narrow_values) {
    std::size_t chosen = 3;
    if (narrow_values) {
        // Without branches, for the same reason as the clamp.
        std::int64_t best = narrow_distance(mixes[3], value);
        for (std::size_t k = 3; k-- > 0;) {
            const std::int64_t distance = narrow_distance(mixes[k], value);
            const bool nearer = distance < best;
            chosen = nearer ? k : chosen;
            best = nearer ? distance : best;
        }
        return chosen;
    }
    score best = score_max;
    for (std::size_t k = 4; k-- > 0;) {
        const score distance = squared_distance(mixes[k], value.red, value.green, value.blue);
        if (distance < best) {
            best = distance;
            chosen = k;
        }
    }
    return chosen;
}

// Only reachable with saturation limits far outside 0..255; there the
// raster holds at the int limits instead of wrapping round.
std::int32_t saturating_add(std::int32_t value, std::int64_t share) {
    const std::int64_t sum = value + share;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<std::int32_t>(sum);
}

// A quantisation error and its shares; each share is truncated toward
// zero on its own, so small negative errors vanish just like small
// positive ones.
struct spread_error {
    std::int64_t red;
    std::int64_t green;
    std::int64_t blue;

    spread_error share(int weight) const { return {weight * red / 16, weight * green / 16, weight * blue / 16}; }
};

[[gnu::always_inline]] inline void add_share(rgb& element, const spread_error& share) {
    element.red = saturating_add(element.red, share.red);
    element.green = saturating_add(element.green, share.green);
    element.blue = saturating_add(element.blue, share.blue);
}

// Whichever the direction, after a cell's 8 pixels of the row the byte
// holds them with the leftmost pixel in bit 7.
std::uint8_t shift_in(std::uint8_t byte, int bit, bool left_to_right) {
    if (left_to_right) return static_cast<std::uint8_t>((byte << 1) | bit);
    return static_cast<std::uint8_t>((byte >> 1) | (bit << 7));
}

}  // namespace

void dither_picture(const settings& config, work_raster& raster, cell_table& cells, colour_work& work,
                    display_buffer& scaled_view) {
    const bool narrow_limits = narrow(config.min_sat) && narrow(config.max_sat);
    bool narrow_values = false;
    for (int y = 0; y < config.height; ++y) {
        const bool left_to_right = y % 2 == 0;
        const int ahead = left_to_right ? 1 : -1;
        const int line = y % config.attr_height;
        const int cell_row = y / config.attr_height;
        // The 7/16 share for the next pixel of the row is carried here rather
        // than through the raster: the same sums in the same order, without
        // a round trip through memory on the chain from pixel to pixel.
        spread_error carried{0, 0, 0};
        for (int step = 0; step < config.width; ++step) {
            const int x = left_to_right ? step : config.width - 1 - step;
            cell& current = cells.at(cell_row, x / 8);
            if (step % 8 == 0) {
                work.mixes = current.mixes;
                narrow_values = narrow_limits && narrow(work.mixes);
            }
            rgb& element = raster.at(x, y);
            if (step != 0) add_share(element, carried);
            element = {clamp_component(element.red, config), clamp_component(element.green, config),
                       clamp_component(element.blue, config)};
            const rgb value = element;
            const std::size_t chosen = nearest_of(work.mixes, value, narrow_values);
            const rgb mix = work.mixes[chosen];
            const int even_bit = static_cast<int>(chosen >> 1);
            const int odd_bit = static_cast<int>(chosen & 1);
            current.bitmap[0][static_cast<std::size_t>(line)] =
                shift_in(current.bitmap[0][static_cast<std::size_t>(line)], even_bit, left_to_right);
            current.bitmap[1][static_cast<std::size_t>(line)] =
                shift_in(current.bitmap[1][static_cast<std::size_t>(line)], odd_bit, left_to_right);
            const spread_error error{std::int64_t{value.red} - mix.red, std::int64_t{value.green} - mix.green,
                                     std::int64_t{value.blue} - mix.blue};
            carried = error.share(7);
            add_share(raster.at(x - ahead, y + 1), error.share(3));
            add_share(raster.at(x, y + 1), error.share(5));
            add_share(raster.at(x + ahead, y + 1), error.share(1));
            scaled_view.put(x, y, mix.red, mix.green, mix.blue);
        }
        // Past the end of the row: the guard column.
        add_share(raster.at(left_to_right ? config.width : -1, y), carried);
    }
}

}  // namespace parvolin
