// The two ways of mixing the colours of two screens shown in turn.

#include <gtest/gtest.h>

#include <cmath>

#include "formats/colour_mix.h"

namespace {

using formats::colour_mix;
using formats::rgb;

long double to_light(int level) {
    const long double x = level / 255.0L;
    return x <= 0.04045L ? x / 12.92L : std::pow((x + 0.055L) / 1.055L, 2.4L);
}

long double from_light(long double y) { return y <= 0.0031308L ? y * 12.92L : 1.055L * std::pow(y, 1 / 2.4L) - 0.055L; }

// The mean light worked out in floating point, which the integer tables
// must give for every pair of levels. Where the transfer function is
// linear, an odd sum of two levels lies exactly half way, and goes up.
TEST(LightAverage, EveryPairIsTheRoundedMeanOfTheLights) {
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const long double level = 255 * from_light((to_light(a) + to_light(b)) / 2);
            const long double below = std::floor(level);
            const bool half_way = std::fabs(level - below - 0.5L) < 1e-9L;
            const int expected = half_way ? static_cast<int>(below) + 1 : static_cast<int>(std::lround(level));
            ASSERT_EQ(formats::light_average(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)), expected)
                << a << ", " << b;
        }
    }
}

TEST(LightAverage, BlackWithWhiteIsHalfTheLight) {
    EXPECT_EQ(formats::light_average(0, 255), 188);
    EXPECT_EQ(formats::light_average(0, 1), 1);
    EXPECT_EQ(formats::light_average(200, 200), 200);
}

TEST(ColourMix, EachRuleOnColours) {
    const rgb black{0, 0, 0};
    const rgb white{255, 255, 255};
    const rgb red{255, 0, 0};
    EXPECT_EQ(formats::mix(colour_mix::average, black, white), (rgb{127, 127, 127}));
    EXPECT_EQ(formats::mix(colour_mix::light, black, white), (rgb{188, 188, 188}));
    EXPECT_EQ(formats::mix(colour_mix::light, red, white), (rgb{255, 188, 188}));
    // Averages of numbers floor, also below zero; light holds components
    // to the levels first.
    EXPECT_EQ(formats::mix(colour_mix::average, rgb{-3, 0, 300}, rgb{0, 1, 301}), (rgb{-2, 0, 300}));
    EXPECT_EQ(formats::mix(colour_mix::light, rgb{-3, 0, 300}, rgb{0, 1, 301}), (rgb{0, 1, 255}));
}

TEST(ColourMix, NamesOfTheRules) {
    for (colour_mix rule : {colour_mix::average, colour_mix::light}) {
        EXPECT_EQ(formats::colour_mix_named(formats::name_of(rule)), rule);
    }
    EXPECT_FALSE(formats::colour_mix_named("Light"));
    EXPECT_FALSE(formats::colour_mix_named(""));
}

}  // namespace
