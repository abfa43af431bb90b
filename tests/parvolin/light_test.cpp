// The light mode: its tables, the gamut that colours no mixing reaches
// are moved into, and what the eye sees of flat colours converted in it.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "formats/colour_mix.h"
#include "parvolin/convert/conversion.h"
#include "parvolin/convert/light.h"
#include "tests/parvolin/parvolin_support.h"

namespace {

using parvolin::rgb;

double linear(double level) {
    const double x = level / 255;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

double level_of(double light) {
    return 255 * (light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1 / 2.4) - 0.055);
}

TEST(LightTables, EveryLevelHasItsLightAndLevelsBeyondAreHeld) {
    for (int level = 0; level <= 255; ++level) {
        EXPECT_NEAR(parvolin::light_of_level(level), linear(level) * parvolin::light_white, 0.5) << level;
        if (level > 0) {
            EXPECT_GT(parvolin::light_of_level(level), parvolin::light_of_level(level - 1)) << level;
        }
    }
    EXPECT_EQ(parvolin::light_of_level(-40), 0);
    EXPECT_EQ(parvolin::light_of_level(300), parvolin::light_white);
    EXPECT_EQ(parvolin::search_light(parvolin::light_white), 1020);
    EXPECT_EQ(parvolin::search_light(511), 0);
    EXPECT_EQ(parvolin::search_light(512), 1);
}

parvolin::gamut gamut_of_levels(const std::vector<rgb>& levels) {
    std::vector<rgb> corners;
    corners.reserve(levels.size());
    for (const rgb& colour : levels) corners.push_back(parvolin::light_of(colour));
    return parvolin::gamut(corners);
}

// The C-64 with its default palette.
parvolin::conversion_request c64() { return parvolin_test::configure({"-v", "a.jpg"}); }

std::int64_t luminance(const rgb& light) {
    return (std::int64_t{2126} * light.red + std::int64_t{7152} * light.green + std::int64_t{722} * light.blue) / 10000;
}

// Colours that all lie in the solid stay as they are: the corners, the
// greys, and with the ZX Spectrum's cube every colour at all.
TEST(Gamut, ColoursInsideStay) {
    const parvolin::conversion_request config = c64();
    const parvolin::gamut solid = parvolin::gamut_of(config);
    ASSERT_TRUE(solid.solid());
    for (const rgb& corner : config.colours) {
        EXPECT_EQ(solid.mapped(parvolin::light_of(corner)), parvolin::light_of(corner));
    }
    for (int level = 0; level <= 255; level += 15) {
        const rgb grey = parvolin::light_of(parvolin_test::grey(level));
        EXPECT_EQ(solid.mapped(grey), grey) << level;
    }
    const parvolin::gamut cube = parvolin::gamut_of(parvolin_test::configure({"a.jpg"}));
    for (int red = 0; red <= 255; red += 51) {
        for (int green = 0; green <= 255; green += 17) {
            for (int blue = 0; blue <= 255; blue += 85) {
                const rgb light = parvolin::light_of({red, green, blue});
                EXPECT_EQ(cube.mapped(light), light);
            }
        }
    }
}

// A colour outside moves on the line towards the grey of its luminance
// onto the solid: mapped again it stays, its luminance is kept, and it is
// as saturated as the palette allows, not less. The C-64's saturated
// orange becomes a lighter orange, not an olive: red stays above green,
// green above blue.
TEST(Gamut, ColoursOutsideMoveTowardsTheirGreyOntoTheSolid) {
    const parvolin::gamut solid = parvolin::gamut_of(c64());
    for (const rgb& colour : {rgb{230, 120, 30}, rgb{163, 39, 12}, rgb{0, 255, 0}, rgb{20, 20, 250}, rgb{255, 0, 255},
                              rgb{250, 250, 10}, rgb{40, 2, 0}}) {
        SCOPED_TRACE(::testing::PrintToString(colour.red) + "," + ::testing::PrintToString(colour.green) + "," +
                     ::testing::PrintToString(colour.blue));
        const rgb light = parvolin::light_of(colour);
        const rgb mapped = solid.mapped(light);
        EXPECT_NE(mapped, light);
        EXPECT_EQ(solid.mapped(mapped), mapped);
        // A truncation of each component towards the grey.
        EXPECT_NEAR(static_cast<double>(luminance(mapped)), static_cast<double>(luminance(light)), 3);
        // On the line: the same share of the way from the grey in every
        // component, and a share that moving one unit further out leaves.
        const double grey = static_cast<double>(luminance(light));
        const double share = (mapped.red - grey) / (light.red - grey);
        EXPECT_NEAR((mapped.green - grey) / (light.green - grey), share, 0.01);
        EXPECT_NEAR((mapped.blue - grey) / (light.blue - grey), share, 0.01);
        const auto further = [&](int start) {
            return static_cast<std::int32_t>(std::lround(grey + (start - grey) * (share + 0.02)));
        };
        const rgb beyond = {further(light.red), further(light.green), further(light.blue)};
        EXPECT_NE(solid.mapped(beyond), beyond);
    }
    const rgb orange = solid.mapped(parvolin::light_of({230, 120, 30}));
    EXPECT_GT(orange.red, orange.green);
    EXPECT_GT(orange.green, orange.blue);
}

TEST(Gamut, ColoursThatSpanNoSolidMoveNothing) {
    for (const std::vector<rgb>& flat :
         {std::vector<rgb>{{0, 0, 0}, {68, 68, 68}, {255, 255, 255}}, std::vector<rgb>{{0, 0, 0}, {255, 0, 0}},
          std::vector<rgb>{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}}, std::vector<rgb>{{9, 9, 9}}}) {
        const parvolin::gamut plane = gamut_of_levels(flat);
        EXPECT_FALSE(plane.solid());
        EXPECT_EQ(plane.mapped(parvolin::light_of({230, 120, 30})), parvolin::light_of({230, 120, 30}));
    }
}

// Without greys inside (fixed colours of one hue), colours move towards
// the middle of the colours instead, and end inside.
TEST(Gamut, WithoutGreysInsideColoursMoveTowardsTheMiddle) {
    const parvolin::gamut reds = gamut_of_levels({{80, 0, 0}, {255, 0, 0}, {255, 60, 0}, {200, 30, 90}});
    ASSERT_TRUE(reds.solid());
    const rgb blue = parvolin::light_of({0, 0, 255});
    const rgb mapped = reds.mapped(blue);
    EXPECT_NE(mapped, blue);
    EXPECT_EQ(reds.mapped(mapped), mapped);
    EXPECT_GT(mapped.red, mapped.blue);
}

TEST(LightRaster, PixelsAreHeldToTheLimitsAndTakenToLightInTheGamut) {
    parvolin_test::tables state;
    parvolin::conversion_request config = parvolin_test::configure({"-v", "-l20", "-h200", "a.jpg"});
    config.mix = parvolin::colour_mix::light;
    const parvolin::gamut solid = parvolin::gamut_of(config);
    state.raster->at(0, 0) = {10, 100, 250};
    state.raster->at(1, 0) = {230, 120, 30};
    state.raster->at(5, 7) = {-300, -300, -300};
    state.raster->at(6, 7) = {100000, 100000, 100000};
    state.raster->at(-1, 3) = {-5, 7, 400};
    state.raster->at(4, config.height()) = {300, 300, 300};
    parvolin::raster_to_light(config, *state.raster);
    EXPECT_EQ(state.raster->at(0, 0), solid.mapped(parvolin::light_of({20, 100, 200})));
    EXPECT_EQ(state.raster->at(1, 0), solid.mapped(parvolin::light_of({200, 120, 30})));
    EXPECT_NE(state.raster->at(1, 0), parvolin::light_of({200, 120, 30}));
    // Greys lie inside.
    EXPECT_EQ(state.raster->at(5, 7), parvolin::light_of(parvolin_test::grey(20)));
    EXPECT_EQ(state.raster->at(6, 7), parvolin::light_of(parvolin_test::grey(200)));
    // The guards are not the picture's.
    EXPECT_EQ(state.raster->at(-1, 3), (rgb{-5, 7, 400}));
    EXPECT_EQ(state.raster->at(4, config.height()), (rgb{300, 300, 300}));
}

// What the eye sees of a flat colour converted in light: the mean light of
// every pixel's light mix, from the attribute bytes and the bitmaps as the
// screens show them.
// `lines` of the screen: every step works on a strip as on the whole, but
// the darkest greys need room for their few dots.
rgb seen_flat(std::vector<std::string> switches, const rgb& colour, int lines) {
    switches.push_back("a.jpg");
    parvolin::conversion_request config = parvolin_test::configure(switches);
    config.mix = parvolin::colour_mix::light;
    config.target.height = lines;
    parvolin::source_picture picture(static_cast<std::uint32_t>(config.width()), static_cast<std::uint32_t>(lines));
    const auto word = static_cast<std::uint32_t>(colour.red << 16 | colour.green << 8 | colour.blue);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = word;
    parvolin::converter conversion(config);
    parvolin::conversion_observer quiet;
    conversion.scale(picture, {0, 0, config.width()}, quiet);
    conversion.convert(quiet);
    parvolin::colour_work work;
    double total[3] = {};
    for (int y = 0; y < config.height(); ++y) {
        for (int x = 0; x < config.width(); ++x) {
            const parvolin::cell& c = conversion.cells().at(y / config.cell_height, x / 8);
            parvolin::load_cell_colours(config, c, work);
            parvolin::mix_colours(work, parvolin::colour_mix::light);
            const auto line = static_cast<std::size_t>(y % config.cell_height);
            const int even = (c.bitmap[0][line] >> (7 - x % 8)) & 1;
            const int odd = (c.bitmap[1][line] >> (7 - x % 8)) & 1;
            const rgb& mix = work.mixes[static_cast<std::size_t>(2 * even + odd)];
            total[0] += linear(mix.red);
            total[1] += linear(mix.green);
            total[2] += linear(mix.blue);
        }
    }
    const double count = config.width() * config.height();
    return {static_cast<int>(std::lround(level_of(total[0] / count))),
            static_cast<int>(std::lround(level_of(total[1] / count))),
            static_cast<int>(std::lround(level_of(total[2] / count)))};
}

// The dots fuse as the mean of their light: a dark grey of few bright
// dots on black is seen as the grey asked for, where dithering in the
// numbers made 32 look like 92.
TEST(LightMode, FlatGreysAreSeenAsThemselves) {
    for (const int level : {16, 32, 64, 128, 200}) {
        const rgb seen = seen_flat({}, parvolin_test::grey(level), 192);
        for (const int component : {seen.red, seen.green, seen.blue}) EXPECT_NEAR(component, level, 4) << level;
    }
    for (const int level : {40, 180}) {
        const rgb seen = seen_flat({"-v"}, parvolin_test::grey(level), 32);
        for (const int component : {seen.red, seen.green, seen.blue}) EXPECT_NEAR(component, level, 2) << level;
    }
}

// A saturated orange no C-64 colours mix is seen as the gamut's orange: as
// light as the photo's, and orange rather than the olive of the colours
// nearest in the numbers.
TEST(LightMode, HuesThePaletteCannotShowKeepTheirLightAndLeanTheirWay) {
    const rgb orange = {230, 120, 30};
    const rgb seen = seen_flat({"-v"}, orange, 32);
    EXPECT_GT(seen.red, seen.green + 10);
    EXPECT_GT(seen.green, seen.blue + 5);
    const rgb light = parvolin::light_of(seen);
    EXPECT_NEAR(static_cast<double>(luminance(light)), static_cast<double>(luminance(parvolin::light_of(orange))),
                0.03 * parvolin::light_white);
}

}  // namespace
