/*
 * Combines two colours component by component under a chosen rule. mix hands each component to
 * mix_component, which either takes the plain mean or goes through light_average and its integer
 * tables.
 */
#include "formats/colour_mix.h"

#include <algorithm>

namespace formats {

std::optional<colour_mix> colour_mix_named(std::string_view name) {
    if (name == "average") return colour_mix::average;
    if (name == "light") return colour_mix::light;
    return std::nullopt;
}

const char* name_of(colour_mix rule) { return rule == colour_mix::light ? "light" : "average"; }

std::uint8_t light_average(std::uint8_t a, std::uint8_t b) {
    const std::uint64_t sum = light_table::light[a] + light_table::light[b];
    // The thresholds rise with the level: the level is how many of them the sum reaches.
    const auto* const reached = std::upper_bound(light_table::threshold.begin(), light_table::threshold.end(), sum);
    return static_cast<std::uint8_t>(reached - light_table::threshold.begin());
}

std::int32_t mix_component(colour_mix rule, std::int32_t a, std::int32_t b) {
    // Widened so the sum cannot overflow; the shift rounds down for negative sums too, so -3 and 0
    // give -2.
    if (rule == colour_mix::average) return static_cast<std::int32_t>((std::int64_t{a} + b) >> 1);
    // Clamped before the cast, which would otherwise wrap 260 to 4.
    const auto level = [](std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    return light_average(level(a), level(b));
}

rgb mix(colour_mix rule, const rgb& a, const rgb& b) {
    return {mix_component(rule, a.red, b.red), mix_component(rule, a.green, b.green),
            mix_component(rule, a.blue, b.blue)};
}

}  // namespace formats
