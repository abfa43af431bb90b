// How close what the eye sees comes to the photo, for the cell model's two
// mixes: every sample photo converted for the ZX Spectrum and the C-64,
// once with the mean of the numbers (parvolin, parvolin-batch --mix
// average) and once with the mean of the light (--mix light). Each result
// is judged as the eye sees it on the machine: the light blend of its two
// screens. That blend and the scaled photo, as the converter prepared it
// (grey in grey mode, held to the saturation limits), are both blurred in
// linear light by the same small Gaussian, as the eye integrates the
// dithering, and compared pixel by pixel in CIEDE2000. The table gives the
// mean and the 95th percentile of the differences per photo, side by side.
// Quality, not speed: the figures are the same on every machine.
//
//   parvolin_quality_bench [SWITCH...]
//
// The switches (parvolin's, e.g. -a2 -b40) apply to both machines; every
// photo gets its fitted region as parvolin-batch gives it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "formats/colour_mix.h"
#include "parvolin/batch/batch_options.h"
#include "parvolin/convert/conversion.h"
#include "parvolin/output/screen_file.h"
#include "render/screens.h"
#include "tests/parvolin/jpeg_fixture.h"
#include "tests/parvolin/parvolin_support.h"

namespace {

constexpr double blur_sigma = 1.5;
constexpr int blur_radius = 4;

struct linear_picture {
    int width;
    int height;
    std::vector<std::array<double, 3>> pixels;

    std::array<double, 3>& at(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

double to_light(int level) {
    const double x = level / 255.0;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

linear_picture in_light(const render::picture& image) {
    linear_picture light{image.width, image.height, {}};
    light.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const formats::rgb c = image.at(x, y);
            light.at(x, y) = {to_light(c.red), to_light(c.green), to_light(c.blue)};
        }
    }
    return light;
}

// A separable Gaussian; the edges repeat their outermost pixels.
linear_picture blurred(linear_picture image) {
    std::array<double, 2 * blur_radius + 1> weights{};
    double total = 0;
    for (int i = -blur_radius; i <= blur_radius; ++i) {
        weights[static_cast<std::size_t>(i + blur_radius)] = std::exp(-i * i / (2 * blur_sigma * blur_sigma));
        total += weights[static_cast<std::size_t>(i + blur_radius)];
    }
    for (double& weight : weights) weight /= total;
    for (const bool across : {true, false}) {
        linear_picture out = image;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                std::array<double, 3> sum{};
                for (int i = -blur_radius; i <= blur_radius; ++i) {
                    const int sx = across ? std::clamp(x + i, 0, image.width - 1) : x;
                    const int sy = across ? y : std::clamp(y + i, 0, image.height - 1);
                    const double weight = weights[static_cast<std::size_t>(i + blur_radius)];
                    for (std::size_t k = 0; k < 3; ++k) sum[k] += weight * image.at(sx, sy)[k];
                }
                out.at(x, y) = sum;
            }
        }
        image = std::move(out);
    }
    return image;
}

struct lab {
    double l;
    double a;
    double b;
};

// Linear sRGB to CIELAB under D65.
lab lab_of(const std::array<double, 3>& c) {
    const double x = (0.4124564 * c[0] + 0.3575761 * c[1] + 0.1804375 * c[2]) / 0.95047;
    const double y = 0.2126729 * c[0] + 0.7151522 * c[1] + 0.0721750 * c[2];
    const double z = (0.0193339 * c[0] + 0.1191920 * c[1] + 0.9503041 * c[2]) / 1.08883;
    const auto f = [](double t) {
        constexpr double delta = 6.0 / 29.0;
        return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double degrees(double radians) { return radians * 180 / std::numbers::pi; }
double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// CIEDE2000 with kL = kC = kH = 1.
double ciede2000(const lab& one, const lab& two) {
    const double c1 = std::hypot(one.a, one.b);
    const double c2 = std::hypot(two.a, two.b);
    const double c_mean = (c1 + c2) / 2;
    const double c7 = std::pow(c_mean, 7);
    const double g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * one.a;
    const double a2 = (1 + g) * two.a;
    const double cp1 = std::hypot(a1, one.b);
    const double cp2 = std::hypot(a2, two.b);
    const auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(one.b, a1);
    const double h2 = hue(two.b, a2);
    const double dl = two.l - one.l;
    const double dc = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dhh = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));
    const double l_mean = (one.l + two.l) / 2;
    const double cp_mean = (cp1 + cp2) / 2;
    double h_mean = h1 + h2;
    if (cp1 * cp2 != 0) {
        if (std::fabs(h1 - h2) <= 180) h_mean = (h1 + h2) / 2;
        else if (h1 + h2 < 360) h_mean = (h1 + h2 + 360) / 2;
        else h_mean = (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(h_mean - 30)) + 0.24 * std::cos(radians(2 * h_mean)) +
                     0.32 * std::cos(radians(3 * h_mean + 6)) - 0.20 * std::cos(radians(4 * h_mean - 63));
    const double d_theta = 30 * std::exp(-std::pow((h_mean - 275) / 25, 2));
    const double cp7 = std::pow(cp_mean, 7);
    const double rc = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
    const double l50 = (l_mean - 50) * (l_mean - 50);
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sc = 1 + 0.045 * cp_mean;
    const double sh = 1 + 0.015 * cp_mean * t;
    const double rt = -std::sin(radians(2 * d_theta)) * rc;
    const double tl = dl / sl;
    const double tc = dc / sc;
    const double th = dhh / sh;
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

// Published pairs (Sharma, Wu and Dalal) keep the formula honest.
bool ciede2000_checks() {
    const struct {
        lab one, two;
        double difference;
    } pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    };
    return std::ranges::all_of(
        pairs, [](const auto& pair) { return std::fabs(ciede2000(pair.one, pair.two) - pair.difference) <= 1e-4; });
}

// The scaled photo as the conversion works on it: the converter's own
// colour preparation, held to the saturation limits the matching and the
// dithering hold it to.
render::picture prepared_source(const parvolin::conversion_request& config, const parvolin::work_raster& raster) {
    render::picture source(config.width(), config.height());
    const auto held = [&](int value) { return std::clamp(value, config.min_sat, config.max_sat); };
    for (int y = 0; y < config.height(); ++y) {
        for (int x = 0; x < config.width(); ++x) {
            const formats::rgb c = raster.at(x, y);
            source.set(x, y, {held(c.red), held(c.green), held(c.blue)});
        }
    }
    return source;
}

// What the eye sees: the light blend of the two screens, in the colours the
// conversion chose them from (grey in grey mode).
render::picture seen(const parvolin::conversion_request& config, const parvolin::cell_table& cells) {
    const formats::machine& target = config.target;
    return render::render_screen_pair(
               target, parvolin::screen_bytes(config.target, config.cell_height, cells, parvolin::pair_screen::even),
               parvolin::screen_bytes(config.target, config.cell_height, cells, parvolin::pair_screen::odd),
               config.cell_height, config.colours, formats::colour_mix::light)
        .blended;
}

struct differences {
    double mean;
    double p95;
};

differences compare(const linear_picture& source, const linear_picture& result) {
    std::vector<double> all;
    all.reserve(source.pixels.size());
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        all.push_back(ciede2000(lab_of(source.pixels[i]), lab_of(result.pixels[i])));
    }
    double sum = 0;
    for (double d : all) sum += d;
    // The nearest rank.
    const std::size_t rank = (all.size() * 95 + 99) / 100 - 1;
    std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(rank), all.end());
    return {sum / static_cast<double>(all.size()), all[rank]};
}

}  // namespace

int main(int argc, char** argv) {
    if (!ciede2000_checks()) {
        std::fprintf(stderr, "parvolin_quality_bench: the colour difference misses its published values\n");
        return 1;
    }
    const std::vector<std::string> extra(argv + 1, argv + argc);
    std::vector<std::filesystem::path> photos;
    for (const auto& entry : std::filesystem::directory_iterator(PARVOLIN_SAMPLES)) {
        if (entry.path().extension() == ".jpg") photos.push_back(entry.path());
    }
    std::sort(photos.begin(), photos.end());
    std::string shown_switches;
    for (const std::string& s : extra) shown_switches += " " + s;
    std::printf(
        "CIEDE2000 between the scaled photo and the light blend of the screens, both blurred in light\n"
        "(Gaussian, sigma %.1f pixels); switches:%s\n\n",
        blur_sigma, shown_switches.empty() ? " none" : shown_switches.c_str());
    std::printf(
        "| photo | machine | mean, --mix average | mean, --mix light | p95, --mix average | p95, --mix light |\n"
        "|---|---|---|---|---|---|\n");
    for (const std::filesystem::path& photo : photos) {
        const parvolin_test::decoded decoded = parvolin_test::decode(photo);
        for (const bool c64 : {false, true}) {
            std::vector<std::string> switches = extra;
            if (c64) switches.insert(switches.begin(), "-v");
            switches.push_back(photo.string());
            parvolin::conversion_request config = parvolin_test::configure(switches);
            const parvolin::selection region =
                parvolin::fitted_region(config, decoded.picture.width, decoded.picture.height);
            differences by_mix[2]{};
            for (const parvolin::colour_mix mix : {parvolin::colour_mix::average, parvolin::colour_mix::light}) {
                config.mix = mix;
                parvolin::converter conversion(config);
                parvolin::conversion_observer quiet;
                conversion.scale(decoded.picture, region, quiet);
                // The dithering works on the raster in place.
                const linear_picture source = blurred(in_light(prepared_source(config, conversion.raster())));
                conversion.convert(quiet);
                const linear_picture result = blurred(in_light(seen(config, conversion.cells())));
                by_mix[mix == parvolin::colour_mix::light] = compare(source, result);
            }
            std::printf("| %s | %s | %.2f | %.2f | %.2f | %.2f |\n", photo.stem().c_str(), c64 ? "C-64" : "ZX",
                        by_mix[0].mean, by_mix[1].mean, by_mix[0].p95, by_mix[1].p95);
            std::fflush(stdout);
        }
    }
    return 0;
}
