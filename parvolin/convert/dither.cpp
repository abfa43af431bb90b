#include "parvolin/convert/dither.h"

#include <climits>
#include <cstdint>

namespace parvolin {
namespace {

std::int32_t clamp_component(std::int32_t value, const settings& config) {
    if (value < config.min_sat) value = config.min_sat;
    if (value > config.max_sat) value = config.max_sat;
    return value;
}

std::size_t nearest_of(const std::array<rgb, 4>& mixes, const rgb& value) {
    score best = score_max;
    std::size_t chosen = 3;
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

// The quotient truncates toward zero: small negative errors vanish
// just like small positive ones.
void add_share(rgb& element, int weight, std::int64_t red, std::int64_t green, std::int64_t blue) {
    element.red = saturating_add(element.red, weight * red / 16);
    element.green = saturating_add(element.green, weight * green / 16);
    element.blue = saturating_add(element.blue, weight * blue / 16);
}

// `ahead` is +1 in a left-to-right row and -1 in a right-to-left one.
void diffuse_error(work_raster& raster, int x, int y, int ahead, const rgb& value, const rgb& mix) {
    const std::int64_t red = std::int64_t{value.red} - mix.red;
    const std::int64_t green = std::int64_t{value.green} - mix.green;
    const std::int64_t blue = std::int64_t{value.blue} - mix.blue;
    add_share(raster.at(x + ahead, y), 7, red, green, blue);
    add_share(raster.at(x - ahead, y + 1), 3, red, green, blue);
    add_share(raster.at(x, y + 1), 5, red, green, blue);
    add_share(raster.at(x + ahead, y + 1), 1, red, green, blue);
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
    for (int y = 0; y < config.height; ++y) {
        const bool left_to_right = y % 2 == 0;
        const int ahead = left_to_right ? 1 : -1;
        const int line = y % config.attr_height;
        for (int step = 0; step < config.width; ++step) {
            const int x = left_to_right ? step : config.width - 1 - step;
            cell& current = cells.at(y / config.attr_height, x / 8);
            if (step % 8 == 0) work.mixes = current.mixes;
            rgb& element = raster.at(x, y);
            element = {clamp_component(element.red, config), clamp_component(element.green, config),
                       clamp_component(element.blue, config)};
            const rgb value = element;
            const std::size_t chosen = nearest_of(work.mixes, value);
            const rgb mix = work.mixes[chosen];
            const int even_bit = static_cast<int>(chosen >> 1);
            const int odd_bit = static_cast<int>(chosen & 1);
            current.bitmap[0][static_cast<std::size_t>(line)] =
                shift_in(current.bitmap[0][static_cast<std::size_t>(line)], even_bit, left_to_right);
            current.bitmap[1][static_cast<std::size_t>(line)] =
                shift_in(current.bitmap[1][static_cast<std::size_t>(line)], odd_bit, left_to_right);
            diffuse_error(raster, x, y, ahead, value, mix);
            scaled_view.put(x, y, mix.red, mix.green, mix.blue);
        }
    }
}

}  // namespace parvolin
