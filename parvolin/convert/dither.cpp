#include "parvolin/convert/dither.h"

#include <climits>
#include <cstdint>

#include "parvolin/convert/light.h"

namespace parvolin {
namespace {

// What the dithering compares and carries: the levels themselves, or
// with the light mixes light (the raster holds it already, see
// raster_to_light), since the dots fuse in the eye as the mean of their
// light; and the limits every pixel plus its error is held to.
struct dither_space {
    bool light;
    std::int32_t low;
    std::int32_t high;
};

dither_space dither_space_of(const conversion_request& request) {
    if (request.mix == colour_mix::average) return {false, request.min_sat, request.max_sat};
    return {true, light_of_level(request.min_sat), light_of_level(request.max_sat)};
}

// The upper bound last, so that it wins when the limits cross. Written
// without branches: which way a pixel goes is as good as random.
std::int32_t held_to_limits(std::int32_t value, const dither_space& space) {
    value = value < space.low ? space.low : value;
    return value > space.high ? space.high : value;
}

// Pictures, limits and mixes within this range (all that scaling gives
// and every sensible limit) are dithered with 32-bit errors: no sum can
// reach the int limits, so nothing saturates, and every squared distance
// fits 64 bits. Anything beyond takes the wide arithmetic.
constexpr std::int32_t narrow_limit = 1 << 26;

bool narrow(std::int32_t value) { return value >= -narrow_limit && value <= narrow_limit; }

bool narrow(const rgb& colour) { return narrow(colour.red) && narrow(colour.green) && narrow(colour.blue); }

// The raster is read and added to from the guard column on the left to
// the one on the right, down to the guard row.
bool narrow_picture(const conversion_request& request, const dither_space& space, const work_raster& raster,
                    const cell_table& cells) {
    if (!narrow(space.low) || !narrow(space.high)) return false;
    for (int y = 0; y <= request.height(); ++y) {
        for (int x = -1; x <= request.width(); ++x) {
            if (!narrow(raster.at(x, y))) return false;
        }
    }
    for (int row = 0; row < used_cell_rows(request); ++row) {
        for (int col = 0; col < used_cell_columns(request); ++col) {
            for (const rgb& mix : cells.at(row, col).mixes) {
                if (!narrow(mix)) return false;
            }
        }
    }
    return true;
}

template <class distance_type>
distance_type squared_distance(const rgb& mix, const rgb& value) {
    const distance_type red = distance_type{mix.red} - value.red;
    const distance_type green = distance_type{mix.green} - value.green;
    const distance_type blue = distance_type{mix.blue} - value.blue;
    return red * red + green * green + blue * blue;
}

// Starting above every possible distance means a mix is always chosen;
// equal distances go to the higher mix number.
template <class distance_type>
std::size_t nearest_of(const std::array<rgb, 4>& mixes, const rgb& value) {
    std::size_t chosen = 3;
    distance_type best = squared_distance<distance_type>(mixes[3], value);
    // Without branches, for the same reason as the clamp.
    for (std::size_t k = 3; k-- > 0;) {
        const distance_type distance = squared_distance<distance_type>(mixes[k], value);
        const bool nearer = distance < best;
        chosen = nearer ? k : chosen;
        best = nearer ? distance : best;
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

struct narrow_arithmetic {
    using error = std::int32_t;
    static std::int32_t add(std::int32_t value, std::int32_t share) { return value + share; }
    static std::size_t nearest(const std::array<rgb, 4>& mixes, const rgb& value) {
        return nearest_of<std::int64_t>(mixes, value);
    }
};

struct wide_arithmetic {
    using error = std::int64_t;
    static std::int32_t add(std::int32_t value, std::int64_t share) { return saturating_add(value, share); }
    static std::size_t nearest(const std::array<rgb, 4>& mixes, const rgb& value) {
        return nearest_of<score>(mixes, value);
    }
};

// A quantisation error and its shares; each share is truncated toward
// zero on its own, so small negative errors vanish just like small
// positive ones.
template <class arithmetic>
struct spread_error {
    using error = typename arithmetic::error;
    error red;
    error green;
    error blue;

    spread_error share(int weight) const { return {weight * red / 16, weight * green / 16, weight * blue / 16}; }
};

template <class arithmetic>
[[gnu::always_inline]] inline void add_share(rgb& element, const spread_error<arithmetic>& share) {
    element.red = arithmetic::add(element.red, share.red);
    element.green = arithmetic::add(element.green, share.green);
    element.blue = arithmetic::add(element.blue, share.blue);
}

// Whichever the direction, after a cell's 8 pixels of the row the byte
// holds them with the leftmost pixel in bit 7.
std::uint8_t shift_in(std::uint8_t byte, int bit, bool left_to_right) {
    if (left_to_right) return static_cast<std::uint8_t>((byte << 1) | bit);
    return static_cast<std::uint8_t>((byte >> 1) | (bit << 7));
}

// The colours a cell's pixels are compared with and their errors taken
// from: its mixes, or their light.
std::array<rgb, 4> targets_of(const dither_space& space, const std::array<rgb, 4>& mixes) {
    if (!space.light) return mixes;
    return {light_of(mixes[0]), light_of(mixes[1]), light_of(mixes[2]), light_of(mixes[3])};
}

template <class arithmetic>
void dither_rows(const conversion_request& request, const dither_space& space, work_raster& raster, cell_table& cells,
                 colour_work& work, rgb_picture& scaled_view) {
    using error = typename arithmetic::error;
    std::array<rgb, 4> targets{};
    for (int y = 0; y < request.height(); ++y) {
        const bool left_to_right = y % 2 == 0;
        const int ahead = left_to_right ? 1 : -1;
        const int line = y % request.cell_height;
        const int cell_row = y / request.cell_height;
        // The 7/16 share for the next pixel of the row is carried here rather
        // than through the raster: the same sums in the same order, without
        // a round trip through memory on the chain from pixel to pixel.
        spread_error<arithmetic> carried{0, 0, 0};
        for (int step = 0; step < request.width(); ++step) {
            const int x = left_to_right ? step : request.width() - 1 - step;
            cell& current = cells.at(cell_row, x / 8);
            if (step % 8 == 0) {
                work.mixes = current.mixes;
                targets = targets_of(space, work.mixes);
            }
            rgb& element = raster.at(x, y);
            if (step != 0) add_share(element, carried);
            element = {held_to_limits(element.red, space), held_to_limits(element.green, space),
                       held_to_limits(element.blue, space)};
            const rgb value = element;
            const std::size_t chosen = arithmetic::nearest(targets, value);
            const rgb target = targets[chosen];
            const int even_bit = static_cast<int>(chosen >> 1);
            const int odd_bit = static_cast<int>(chosen & 1);
            current.bitmap[0][static_cast<std::size_t>(line)] =
                shift_in(current.bitmap[0][static_cast<std::size_t>(line)], even_bit, left_to_right);
            current.bitmap[1][static_cast<std::size_t>(line)] =
                shift_in(current.bitmap[1][static_cast<std::size_t>(line)], odd_bit, left_to_right);
            const spread_error<arithmetic> quantised{error{value.red} - target.red, error{value.green} - target.green,
                                                     error{value.blue} - target.blue};
            carried = quantised.share(7);
            add_share(raster.at(x - ahead, y + 1), quantised.share(3));
            add_share(raster.at(x, y + 1), quantised.share(5));
            add_share(raster.at(x + ahead, y + 1), quantised.share(1));
            scaled_view.at(x, y) = work.mixes[chosen];
        }
        // Past the end of the row: the guard column.
        add_share(raster.at(left_to_right ? request.width() : -1, y), carried);
    }
}

}  // namespace

void dither_picture(const conversion_request& request, work_raster& raster, cell_table& cells, colour_work& work,
                    rgb_picture& scaled_view) {
    const dither_space space = dither_space_of(request);
    if (narrow_picture(request, space, raster, cells)) {
        dither_rows<narrow_arithmetic>(request, space, raster, cells, work, scaled_view);
    } else {
        dither_rows<wide_arithmetic>(request, space, raster, cells, work, scaled_view);
    }
}

}  // namespace parvolin
