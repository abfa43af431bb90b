#include "parvolin/convert/match.h"

#include "parvolin/convert/light.h"

namespace parvolin {

std::vector<pixel_position> cell_path(int row, int col, int cell_height) {
    std::vector<pixel_position> path;
    path.reserve(static_cast<std::size_t>(16 * cell_height));
    const int left = 8 * col;
    const int top = row * cell_height;
    const int bottom = top + cell_height - 1;
    for (int y = top; y <= bottom; ++y) {
        for (int i = 0; i < 8; ++i) path.push_back({y % 2 == 0 ? left + i : left + 7 - i, y});
    }
    for (int x = left; x < left + 8; ++x) {
        for (int i = 0; i < cell_height; ++i) path.push_back({x, x % 2 == 0 ? bottom - i : top + i});
    }
    return path;
}

rgb search_space::pixel(const rgb& element) const {
    if (!light) return element;
    return {search_light(element.red), search_light(element.green), search_light(element.blue)};
}

rgb search_space::mix(const rgb& levels) const {
    if (!light) return levels;
    const rgb in_light = light_of(levels);
    return {search_light(in_light.red), search_light(in_light.green), search_light(in_light.blue)};
}

std::array<rgb, 4> search_space::mixes(const std::array<rgb, 4>& levels) const {
    return {mix(levels[0]), mix(levels[1]), mix(levels[2]), mix(levels[3])};
}

search_space search_space_of(const conversion_request& request) {
    if (request.mix == colour_mix::average) return {false, request.min_sat, request.max_sat, request.penalty};
    return {true, search_light(light_of_level(request.min_sat)) - search_light_white,
            search_light(light_of_level(request.max_sat)), score{request.penalty} * 16};
}

template <class sum_type>
sum_type nearest_mix_in(const search_space& space, const std::array<rgb, 4>& mixes, const rgb& pixel,
                        running_error& error) {
    sum_type penalty = 0;
    // In 64-bit sums only where narrow_sums_fit has held the penalty small.
    const auto cost = static_cast<sum_type>(space.penalty);
    const auto clamp = [&](std::int64_t value) {
        return clamp_component(value, space.min_value, space.max_value, cost, penalty);
    };
    const std::int64_t red = clamp(error.red + pixel.red);
    const std::int64_t green = clamp(error.green + pixel.green);
    const std::int64_t blue = clamp(error.blue + pixel.blue);
    const auto square = [](std::int64_t difference) { return static_cast<sum_type>(difference) * difference; };
    // Starting above every possible distance means a mix is always chosen,
    // however far the saturation limits put the value.
    sum_type best = highest_sum<sum_type>();
    std::size_t chosen = 3;
    for (std::size_t i = 4; i-- > 0;) {
        const rgb& mix = mixes[i];
        const sum_type distance = square(mix.red - red) + square(mix.green - green) + square(mix.blue - blue);
        if (distance < best) {
            best = distance;
            chosen = i;
        }
    }
    error = {red - mixes[chosen].red, green - mixes[chosen].green, blue - mixes[chosen].blue};
    return best + penalty;
}

template score nearest_mix_in<score>(const search_space&, const std::array<rgb, 4>&, const rgb&, running_error&);
template std::int64_t nearest_mix_in<std::int64_t>(const search_space&, const std::array<rgb, 4>&, const rgb&,
                                                   running_error&);

score nearest_mix(const search_space& space, const std::array<rgb, 4>& mixes, const rgb& pixel, running_error& error) {
    return nearest_mix_in<score>(space, mixes, pixel, error);
}

bool narrow_sums_fit(const search_space& space, int mix_low, int mix_high) {
    // A clamped value lies within the limits (at the upper one when they
    // cross), so with limits and mixes within 2^20 each difference is
    // within 2^21, a distance below 2^44 and, with a penalty within 2^36, a
    // visit's penalties below 2^38; 128 visits stay below 2^52. The pixel
    // plus the carried error is taken in 64 bits whatever the pixel.
    constexpr int narrow = 1 << 20;
    constexpr score narrow_penalty = score{1} << 36;
    const auto small = [](int value) { return value >= -narrow && value <= narrow; };
    return small(space.min_value) && small(space.max_value) && small(mix_low) && small(mix_high) &&
           space.penalty >= -narrow_penalty && space.penalty <= narrow_penalty;
}

}  // namespace parvolin
