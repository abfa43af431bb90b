#pragma once
// Two screens shown in turn fuse in the eye into one picture, and every
// pixel into one colour. How the two colours of a pixel are combined into
// that one colour: the mean of their numbers, as parvolin's cell model has
// always mixed and its own previews show, or the mean of their light,
// which is what the eye sees: black and white alternating look like a
// grey of half the light, level 188, not 127.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/palette.h"

namespace formats {

enum class colour_mix {
    // Per component the floor of the mean of the two numbers.
    average,
    // Per component the mean in linear light: each level to light with
    // the sRGB transfer function, the mean, back to the nearest level.
    light,
};

// The name an option gives the rule ("average", "light"), and back.
std::optional<colour_mix> colour_mix_named(std::string_view name);
const char* name_of(colour_mix rule);

// The light average of two levels, halves rounded up. Integer tables
// (light_table.cpp), so that every machine gives the same bytes.
std::uint8_t light_average(std::uint8_t a, std::uint8_t b);

// One component of the mix. Light is only defined for levels 0..255:
// components beyond them are held to them first.
std::int32_t mix_component(colour_mix rule, std::int32_t a, std::int32_t b);

rgb mix(colour_mix rule, const rgb& a, const rgb& b);

namespace light_table {
// The light of every level, scaled to integers.
extern const std::array<std::uint64_t, 256> light;
// threshold[v - 1]: the least sum of two lights whose mean rounds to
// level v or above, for v = 1..255.
extern const std::array<std::uint64_t, 255> threshold;
}  // namespace light_table

}  // namespace formats
