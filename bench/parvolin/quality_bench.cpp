// How close what the eye sees comes to the photo: every sample photo
// converted for the ZX Spectrum and the C-64 with the cell model's two
// mixes (--mix average, parvolin's own, and --mix light), and beside them a
// plain single-screen conversion written here as a yardstick: per 8 x 8
// cell the pair of palette colours (of one bright half on the ZX Spectrum)
// whose mixtures come closest to the cell's pixels, then Floyd-Steinberg
// in linear light. Each result is judged as the eye sees it on the
// machine: the light blend of its two screens. That blend and the scaled
// photo, as the converter prepared it (grey in grey mode, held to the
// saturation limits), are both blurred in linear light by the same small
// Gaussian, as the eye integrates the dithering, and compared pixel by
// pixel: the mean and the 95th percentile of CIEDE2000, and the mean of
// the lightness (L*) of the result less that of the photo, which says
// whether a conversion comes out too light (above 0) or too dark.
//
// Then flat greys, converted the same ways: the grey that the eye sees
// for each, from the mean light of the whole screen. And for every photo a
// contact sheet, DIR/PHOTO.png: a row per machine of the scaled photo,
// the single-screen conversion, --mix average and --mix light, as the eye
// sees them. Quality, not speed: the figures are the same on every machine.
//
//   parvolin_quality_bench [--sheets DIR] [SWITCH...]
//
// DIR is quality-sheets by default. The switches (parvolin's, e.g. -a2
// -b40) apply to both machines; every photo gets its fitted region as
// parvolin-batch gives it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "common/png_writer.h"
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

using light_colour = std::array<double, 3>;

light_colour light_of(const formats::rgb& c) { return {to_light(c.red), to_light(c.green), to_light(c.blue)}; }

double squared_difference(const lab& one, const lab& two) {
    return (one.l - two.l) * (one.l - two.l) + (one.a - two.a) * (one.a - two.a) + (one.b - two.b) * (one.b - two.b);
}

// The pairs a single screen may give a cell: two colours of one bright
// half on the ZX Spectrum (its BRIGHT bit is per cell), any two on the C-64.
std::vector<std::pair<int, int>> single_screen_pairs(const parvolin::conversion_request& config) {
    std::vector<std::pair<int, int>> pairs;
    const int top = config.palette_max();
    for (int bank = 0; bank <= (config.target == formats::c64 ? 0 : 8); bank += 8) {
        for (int paper = 0; paper < top; ++paper) {
            for (int ink = paper + 1; ink <= top; ++ink) pairs.emplace_back(paper + bank, ink + bank);
        }
    }
    return pairs;
}

// What the pair leaves out of the cell: for every pixel, the colour nearest
// to it (in light) of those the dithering can mix of the two, judged in
// CIELAB against it.
double pair_cost(const std::vector<light_colour>& pixels, const std::vector<lab>& pixel_labs, const light_colour& one,
                 const light_colour& two) {
    light_colour along{};
    double length = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        along[k] = two[k] - one[k];
        length += along[k] * along[k];
    }
    double cost = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        double t = 0;
        for (std::size_t k = 0; k < 3; ++k) t += (pixels[i][k] - one[k]) * along[k];
        t = length > 0 ? std::clamp(t / length, 0.0, 1.0) : 0;
        light_colour nearest{};
        for (std::size_t k = 0; k < 3; ++k) nearest[k] = one[k] + t * along[k];
        cost += squared_difference(pixel_labs[i], lab_of(nearest));
    }
    return cost;
}

// A plain single-screen conversion of the prepared photo: each 8 x 8 cell
// its best pair, then serpentine Floyd-Steinberg in linear light, every
// pixel taking the nearer (in light) of its cell's two colours.
render::picture single_screen(const parvolin::conversion_request& config, const render::picture& source) {
    const int width = config.width();
    const int height = config.height();
    const std::vector<std::pair<int, int>> pairs = single_screen_pairs(config);
    std::vector<std::pair<int, int>> chosen(static_cast<std::size_t>(width / 8 * (height / 8)));
    for (int row = 0; row < height / 8; ++row) {
        for (int col = 0; col < width / 8; ++col) {
            std::vector<light_colour> pixels;
            std::vector<lab> labs;
            for (int y = 8 * row; y < 8 * row + 8; ++y) {
                for (int x = 8 * col; x < 8 * col + 8; ++x) {
                    pixels.push_back(light_of(source.at(x, y)));
                    labs.push_back(lab_of(pixels.back()));
                }
            }
            double best = 1e300;
            for (const auto& [one, two] : pairs) {
                const double cost = pair_cost(pixels, labs, light_of(config.colours[static_cast<std::size_t>(one)]),
                                              light_of(config.colours[static_cast<std::size_t>(two)]));
                if (cost < best) {
                    best = cost;
                    chosen[static_cast<std::size_t>(row * (width / 8) + col)] = {one, two};
                }
            }
        }
    }
    std::vector<light_colour> values(static_cast<std::size_t>((width + 2) * (height + 1)));
    const auto value_at = [&](int x, int y) -> light_colour& {
        return values[static_cast<std::size_t>(y * (width + 2) + x + 1)];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) value_at(x, y) = light_of(source.at(x, y));
    }
    render::picture result(width, height);
    for (int y = 0; y < height; ++y) {
        const bool left_to_right = y % 2 == 0;
        const int ahead = left_to_right ? 1 : -1;
        for (int step = 0; step < width; ++step) {
            const int x = left_to_right ? step : width - 1 - step;
            light_colour& value = value_at(x, y);
            for (double& component : value) component = std::clamp(component, 0.0, 1.0);
            const auto [one, two] = chosen[static_cast<std::size_t>(y / 8 * (width / 8) + x / 8)];
            const formats::rgb colour_one = config.colours[static_cast<std::size_t>(one)];
            const formats::rgb colour_two = config.colours[static_cast<std::size_t>(two)];
            const light_colour light_one = light_of(colour_one);
            const light_colour light_two = light_of(colour_two);
            double to_one = 0;
            double to_two = 0;
            for (std::size_t k = 0; k < 3; ++k) {
                to_one += (value[k] - light_one[k]) * (value[k] - light_one[k]);
                to_two += (value[k] - light_two[k]) * (value[k] - light_two[k]);
            }
            const bool second = to_two < to_one;
            const light_colour& light = second ? light_two : light_one;
            result.set(x, y, second ? colour_two : colour_one);
            for (std::size_t k = 0; k < 3; ++k) {
                const double error = value[k] - light[k];
                value_at(x + ahead, y)[k] += error * 7 / 16;
                value_at(x - ahead, y + 1)[k] += error * 3 / 16;
                value_at(x, y + 1)[k] += error * 5 / 16;
                value_at(x + ahead, y + 1)[k] += error * 1 / 16;
            }
        }
    }
    return result;
}

struct judgement {
    double mean;
    double p95;
    // The mean of L* of the result less L* of the photo.
    double lightness;
};

judgement judge(const linear_picture& source, const linear_picture& result) {
    std::vector<double> all;
    all.reserve(source.pixels.size());
    double lightness = 0;
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        const lab one = lab_of(source.pixels[i]);
        const lab two = lab_of(result.pixels[i]);
        all.push_back(ciede2000(one, two));
        lightness += two.l - one.l;
    }
    double sum = 0;
    for (double d : all) sum += d;
    // The nearest rank.
    const std::size_t rank = (all.size() * 95 + 99) / 100 - 1;
    std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(rank), all.end());
    const auto count = static_cast<double>(all.size());
    return {sum / count, all[rank], lightness / count};
}

// The ways of converting a picture that the tables set side by side.
enum class way { single_screen, average, light };
constexpr std::array<way, 3> ways = {way::single_screen, way::average, way::light};

const char* name_of(way w) {
    switch (w) {
    case way::single_screen: return "single screen";
    case way::average: return "--mix average";
    case way::light: return "--mix light";
    }
    return "?";
}

// The prepared picture and what the eye sees of each conversion of it.
struct conversions {
    render::picture source;
    std::array<render::picture, ways.size()> seen;
};

conversions convert(parvolin::conversion_request config, const parvolin::source_picture& picture,
                    const parvolin::selection& region) {
    conversions result;
    for (std::size_t i = 0; i < ways.size(); ++i) {
        config.mix = ways[i] == way::light ? parvolin::colour_mix::light : parvolin::colour_mix::average;
        parvolin::converter conversion(config);
        parvolin::conversion_observer quiet;
        conversion.scale(picture, region, quiet);
        // The dithering works on the raster in place.
        result.source = prepared_source(config, conversion.raster());
        if (ways[i] == way::single_screen) {
            result.seen[i] = single_screen(config, result.source);
            continue;
        }
        conversion.convert(quiet);
        result.seen[i] = seen(config, conversion.cells());
    }
    return result;
}

// The grey the eye sees in a picture: its mean luminance, as a level.
double seen_grey(const render::picture& image) {
    double sum = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const light_colour c = light_of(image.at(x, y));
            sum += 0.2126729 * c[0] + 0.7151522 * c[1] + 0.0721750 * c[2];
        }
    }
    const double light = sum / (image.width * image.height);
    const double encoded = light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
    return 255 * encoded;
}

parvolin::conversion_request request_for(const std::vector<std::string>& switches, bool c64, const std::string& name) {
    std::vector<std::string> arguments = switches;
    if (c64) arguments.insert(arguments.begin(), "-v");
    arguments.push_back(name);
    return parvolin_test::configure(arguments);
}

// Rows of pictures, left to right, on a dark ground.
class contact_sheet {
public:
    static constexpr int gap = 8;

    void add_row(const std::vector<const render::picture*>& row) { rows_.push_back(row); }

    render::picture drawn() const {
        int width = 0;
        int height = gap;
        for (const auto& row : rows_) {
            int row_width = gap;
            int row_height = 0;
            for (const render::picture* p : row) {
                row_width += p->width + gap;
                row_height = std::max(row_height, p->height);
            }
            width = std::max(width, row_width);
            height += row_height + gap;
        }
        render::picture sheet(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) sheet.set(x, y, {48, 48, 48});
        }
        int top = gap;
        for (const auto& row : rows_) {
            int left = gap;
            int row_height = 0;
            for (const render::picture* p : row) {
                for (int y = 0; y < p->height; ++y) {
                    for (int x = 0; x < p->width; ++x) sheet.set(left + x, top + y, p->at(x, y));
                }
                left += p->width + gap;
                row_height = std::max(row_height, p->height);
            }
            top += row_height + gap;
        }
        return sheet;
    }

private:
    std::vector<std::vector<const render::picture*>> rows_;
};

void print_photo_table(const std::vector<std::filesystem::path>& photos, const std::vector<std::string>& switches,
                       const std::filesystem::path& sheets) {
    std::printf(
        "| photo | machine | conversion | mean | p95 | L* difference |\n"
        "|---|---|---|---|---|---|\n");
    std::array<std::array<judgement, ways.size()>, 2> totals{};
    for (const std::filesystem::path& photo : photos) {
        const parvolin_test::decoded decoded = parvolin_test::decode(photo);
        std::array<conversions, 2> by_machine;
        for (const bool c64 : {false, true}) {
            const parvolin::conversion_request config = request_for(switches, c64, photo.string());
            const parvolin::selection region =
                parvolin::fitted_region(config, decoded.picture.width, decoded.picture.height);
            conversions& converted = by_machine[c64] = convert(config, decoded.picture, region);
            const linear_picture source = blurred(in_light(converted.source));
            for (std::size_t i = 0; i < ways.size(); ++i) {
                const judgement j = judge(source, blurred(in_light(converted.seen[i])));
                std::printf("| %s | %s | %s | %.2f | %.2f | %+.2f |\n", photo.stem().c_str(), c64 ? "C-64" : "ZX",
                            name_of(ways[i]), j.mean, j.p95, j.lightness);
                judgement& total = totals[c64][i];
                total = {total.mean + j.mean, total.p95 + j.p95, total.lightness + j.lightness};
            }
            std::fflush(stdout);
        }
        contact_sheet sheet;
        for (const conversions& converted : by_machine) {
            sheet.add_row({&converted.source, converted.seen.data(), &converted.seen[1], &converted.seen[2]});
        }
        const render::picture drawn = sheet.drawn();
        const std::string name = (sheets / (photo.stem().string() + ".png")).string();
        const common::result<void> written = common::write_png_rgb(
            name, static_cast<std::uint32_t>(drawn.width), static_cast<std::uint32_t>(drawn.height), drawn.pixels);
        if (!written) std::fprintf(stderr, "parvolin_quality_bench: %s\n", written.error().c_str());
    }
    const auto count = static_cast<double>(photos.size());
    for (const bool c64 : {false, true}) {
        for (std::size_t i = 0; i < ways.size(); ++i) {
            const judgement& total = totals[c64][i];
            std::printf("| all photos | %s | %s | %.2f | %.2f | %+.2f |\n", c64 ? "C-64" : "ZX", name_of(ways[i]),
                        total.mean / count, total.p95 / count, total.lightness / count);
        }
    }
}

void print_grey_table(const std::vector<std::string>& switches) {
    std::printf(
        "\nFlat greys: the grey the eye sees, from the mean light of the screen\n\n"
        "| grey | ZX, single screen | ZX, --mix average | ZX, --mix light "
        "| C-64, single screen | C-64, --mix average | C-64, --mix light |\n"
        "|---|---|---|---|---|---|---|\n");
    for (int grey = 8; grey <= 224; grey += 8) {
        std::printf("| %d |", grey);
        for (const bool c64 : {false, true}) {
            const parvolin::conversion_request config = request_for(switches, c64, "grey.jpg");
            parvolin::source_picture flat(static_cast<std::uint32_t>(config.width()),
                                          static_cast<std::uint32_t>(config.height()));
            const auto word = static_cast<std::uint32_t>(grey);
            for (std::size_t i = 0; i < flat.pixels.size(); ++i) flat.pixels[i] = word << 16 | word << 8 | word;
            const conversions converted = convert(config, flat, {0, 0, config.width()});
            for (const render::picture& result : converted.seen) std::printf(" %.1f |", seen_grey(result));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!ciede2000_checks()) {
        std::fprintf(stderr, "parvolin_quality_bench: the colour difference misses its published values\n");
        return 1;
    }
    std::vector<std::string> switches(argv + 1, argv + argc);
    std::filesystem::path sheets = "quality-sheets";
    if (switches.size() >= 2 && switches[0] == "--sheets") {
        sheets = switches[1];
        switches.erase(switches.begin(), switches.begin() + 2);
    }
    std::error_code failed;
    std::filesystem::create_directories(sheets, failed);
    if (failed) {
        std::fprintf(stderr, "parvolin_quality_bench: %s: %s\n", sheets.c_str(), failed.message().c_str());
        return 1;
    }
    std::vector<std::filesystem::path> photos;
    for (const auto& entry : std::filesystem::directory_iterator(PARVOLIN_SAMPLES)) {
        if (entry.path().extension() == ".jpg") photos.push_back(entry.path());
    }
    std::sort(photos.begin(), photos.end());
    std::string shown_switches;
    for (const std::string& s : switches) shown_switches += " " + s;
    std::printf(
        "CIEDE2000 between the scaled photo and the light blend of the screens, both blurred in light\n"
        "(Gaussian, sigma %.1f pixels), and the mean L* of the result less the photo's; switches:%s\n\n",
        blur_sigma, shown_switches.empty() ? " none" : shown_switches.c_str());
    print_photo_table(photos, switches, sheets);
    print_grey_table(switches);
    std::printf("\nContact sheets in %s: per machine the photo, single screen, --mix average, --mix light\n",
                sheets.c_str());
    return 0;
}
