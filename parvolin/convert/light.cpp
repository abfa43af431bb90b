#include "parvolin/convert/light.h"

#include <algorithm>

#include "formats/colour_mix.h"

namespace parvolin {
namespace {

// The scale of formats::light_table: the light of white.
constexpr std::uint64_t table_white = std::uint64_t{16473} << 26;

std::array<std::int32_t, 256> make_light_levels() {
    std::array<std::int32_t, 256> levels{};
    for (std::size_t level = 0; level < levels.size(); ++level) {
        const std::uint64_t scaled = formats::light_table::light[level] * std::uint64_t{light_white};
        levels[level] = static_cast<std::int32_t>((scaled + table_white / 2) / table_white);
    }
    return levels;
}

// Rec. 709 luminance in ten-thousandths; the weights add up to one, so
// that a grey is its own luminance.
std::int32_t luminance(const rgb& light) {
    return static_cast<std::int32_t>(
        (std::int64_t{2126} * light.red + std::int64_t{7152} * light.green + std::int64_t{722} * light.blue) / 10000);
}

std::array<std::int64_t, 3> components(const rgb& colour) { return {colour.red, colour.green, colour.blue}; }

// Every product of a normal (a cross product of differences of lights,
// below 2^41) and a light (below 2^20) and their sums stay below 2^63.
std::int64_t dot(const std::array<std::int64_t, 3>& normal, const rgb& colour) {
    return normal[0] * colour.red + normal[1] * colour.green + normal[2] * colour.blue;
}

// Floor and ceiling of a quotient with a positive divisor.
std::int64_t floor_of(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); }
std::int64_t ceiling_of(std::int64_t a, std::int64_t b) { return a / b + (a % b != 0 && a > 0 ? 1 : 0); }

}  // namespace

std::int32_t light_of_level(int level) {
    static const std::array<std::int32_t, 256> levels = make_light_levels();
    return levels[static_cast<std::size_t>(std::clamp(level, 0, 255))];
}

rgb light_of(const rgb& levels) {
    return {light_of_level(levels.red), light_of_level(levels.green), light_of_level(levels.blue)};
}

// The faces of the hull: every plane through three corners with no corner
// beyond it. Corners in one plane with others give the same face more
// than once, which does no harm; corners all in one plane give no solid.
gamut::gamut(const std::vector<rgb>& corners) {
    bool flat = true;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                const std::array<std::int64_t, 3> a = components(corners[i]);
                const std::array<std::int64_t, 3> b = components(corners[j]);
                const std::array<std::int64_t, 3> c = components(corners[k]);
                const std::array<std::int64_t, 3> u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const std::array<std::int64_t, 3> v = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                std::array<std::int64_t, 3> normal = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                                      u[0] * v[1] - u[1] * v[0]};
                if (normal == std::array<std::int64_t, 3>{}) continue;
                std::int64_t offset = dot(normal, corners[i]);
                bool above = false;
                bool below = false;
                for (const rgb& corner : corners) {
                    const std::int64_t side = dot(normal, corner) - offset;
                    above = above || side > 0;
                    below = below || side < 0;
                }
                if (above && below) continue;
                flat = flat && !above && !below;
                if (above) {
                    for (std::int64_t& component : normal) component = -component;
                    offset = -offset;
                }
                faces_.push_back({normal, offset});
            }
        }
    }
    if (flat) {
        faces_.clear();
        return;
    }
    std::int64_t low = 0;
    std::int64_t high = light_white;
    for (const face& f : faces_) {
        // normal . (y, y, y) <= offset
        const std::int64_t sum = f.normal[0] + f.normal[1] + f.normal[2];
        if (sum > 0) high = std::min(high, floor_of(f.offset, sum));
        if (sum < 0) low = std::max(low, ceiling_of(-f.offset, -sum));
        if (sum == 0 && f.offset < 0) low = high + 1;
    }
    greys_inside_ = low <= high;
    grey_low_ = static_cast<std::int32_t>(low);
    grey_high_ = static_cast<std::int32_t>(high);
    std::array<std::int64_t, 3> total{};
    for (const rgb& corner : corners) {
        total[0] += corner.red;
        total[1] += corner.green;
        total[2] += corner.blue;
    }
    const auto count = static_cast<std::int64_t>(n);
    centre_ = {static_cast<std::int32_t>(total[0] / count), static_cast<std::int32_t>(total[1] / count),
               static_cast<std::int32_t>(total[2] / count)};
}

rgb gamut::anchor_for(const rgb& light) const {
    if (!greys_inside_) return centre_;
    const std::int32_t grey = std::clamp(luminance(light), grey_low_, grey_high_);
    return {grey, grey, grey};
}

rgb gamut::mapped(const rgb& light) const {
    const auto outside = [&](const face& f) { return dot(f.normal, light) > f.offset; };
    if (std::none_of(faces_.begin(), faces_.end(), outside)) return light;
    // The colour goes to anchor + t (light - anchor) for the largest t that
    // no face cuts off: t = room / reach at the nearest face, kept as a
    // fraction and compared crosswise in 128 bits.
    const rgb anchor = anchor_for(light);
    const std::array<std::int64_t, 3> away = {std::int64_t{light.red} - anchor.red,
                                              std::int64_t{light.green} - anchor.green,
                                              std::int64_t{light.blue} - anchor.blue};
    __extension__ typedef __int128 wide;
    wide room = 1;
    wide reach = 1;
    for (const face& f : faces_) {
        const std::int64_t toward = f.normal[0] * away[0] + f.normal[1] * away[1] + f.normal[2] * away[2];
        if (toward <= 0) continue;
        // An anchor a rounding outside a face stays where it is.
        const std::int64_t left = std::max<std::int64_t>(0, f.offset - dot(f.normal, anchor));
        if (wide{left} * reach < room * toward) {
            room = left;
            reach = toward;
        }
    }
    // Each component truncated towards the anchor.
    const auto moved = [&](std::int32_t start, std::int64_t distance) {
        return static_cast<std::int32_t>(start + static_cast<std::int64_t>(distance * room / reach));
    };
    return {moved(anchor.red, away[0]), moved(anchor.green, away[1]), moved(anchor.blue, away[2])};
}

gamut gamut_of(const conversion_request& request) {
    std::vector<rgb> corners;
    const auto add = [&](int entry) { corners.push_back(light_of(request.colours[static_cast<std::size_t>(entry)])); };
    if (request.fixed) {
        for (const fixed_screen_colours& screen : {request.fixed->even, request.fixed->odd}) {
            add(screen.paper + screen.bank);
            add(screen.ink + screen.bank);
        }
    } else {
        // The search takes bright colours unless bright is chosen per cell;
        // then it tries both halves.
        const int entries = request.bright_per_cell() ? 2 * formats::dark_bank : request.palette_max() + 1;
        for (int entry = 0; entry < entries; ++entry) add(entry);
    }
    return gamut(corners);
}

void raster_to_light(const conversion_request& request, work_raster& raster) {
    const gamut solid = gamut_of(request);
    const auto light_component = [&](std::int32_t value) {
        // The upper limit last, so that it wins when the limits cross.
        value = value < request.min_sat ? request.min_sat : value;
        return light_of_level(value > request.max_sat ? request.max_sat : value);
    };
    for (int y = 0; y < request.height(); ++y) {
        for (int x = 0; x < request.width(); ++x) {
            rgb& element = raster.at(x, y);
            element = solid.mapped(
                {light_component(element.red), light_component(element.green), light_component(element.blue)});
        }
    }
}

}  // namespace parvolin
