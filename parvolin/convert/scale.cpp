#include <cstdio>
#include <stdexcept>

#include "parvolin/convert/scale.h"

namespace parvolin {
namespace {

constexpr int max_shrink_factor = 2048;

// Offsets are in units of 1/sel_w of a target pixel, in which a source
// pixel is `width` long. A non-negative offset is where the source pixel
// starts inside the target pixel; a negative one (offset - sel_w) is the
// part of it that spills into the next target pixel.
int share_weight(int offset, int width, int sel_w) {
    if (offset >= 0) {
        const int inside = sel_w - offset;
        return inside > width ? width : inside;
    }
    const int spill = offset + width;
    return spill < 0 ? 0 : spill;
}

struct scale_step {
    int width;
    int sel_w;
};

void spread_pixel(work_raster& raster, const scale_step& step, std::uint32_t word, int column, int row,
                  int column_offset, int row_offset) {
    const int area =
        share_weight(column_offset, step.width, step.sel_w) * share_weight(row_offset, step.width, step.sel_w);
    // Most source pixels lie wholly inside one target pixel: they add
    // nothing to the other three, and to that one their value unchanged
    // (value x full / full, with no remainder). Leaving out those
    // divisions halves the scaling's time and changes no sum.
    if (area == 0) return;
    const int full = step.width * step.width;
    rgb& element = raster.elements[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    if (area == full) {
        element.red += static_cast<std::int32_t>((word >> 16) & 0xFF);
        element.green += static_cast<std::int32_t>((word >> 8) & 0xFF);
        element.blue += static_cast<std::int32_t>(word & 0xFF);
        return;
    }
    element.red += static_cast<std::int32_t>((word >> 16) & 0xFF) * area / full;
    element.green += static_cast<std::int32_t>((word >> 8) & 0xFF) * area / full;
    element.blue += static_cast<std::int32_t>(word & 0xFF) * area / full;
}

void accumulate_region(const conversion_request& request, const source_picture& source, const selection& region,
                       work_raster& raster) {
    const scale_step step{request.width(), region.w};
    std::int64_t sy = region.y;
    for (int ty = 0, ey = 0; ty < request.height() && sy < source.height; ++sy) {
        const std::uint32_t* source_row = source.pixels.data() + static_cast<std::size_t>(sy) * source.width;
        std::int64_t sx = region.x;
        for (int tx = 0, ex = 0; tx < request.width() && sx < source.width; ++sx) {
            const std::uint32_t word = source_row[sx];
            spread_pixel(raster, step, word, tx + 1, ty, ex, ey);
            spread_pixel(raster, step, word, tx + 2, ty, ex - region.w, ey);
            spread_pixel(raster, step, word, tx + 1, ty + 1, ex, ey - region.w);
            spread_pixel(raster, step, word, tx + 2, ty + 1, ex - region.w, ey - region.w);
            ex += request.width();
            if (ex >= region.w) {
                ex -= region.w;
                ++tx;
            }
        }
        ey += request.width();
        if (ey >= region.w) {
            ey -= region.w;
            ++ty;
        }
    }
}

// The sums hold width^2 / sel_w^2 of the covered area's total.
std::int32_t normalise(std::int32_t sum, int width, int sel_w) {
    return static_cast<std::int32_t>(std::int64_t{width} * width * sum / sel_w / sel_w);
}

void normalise_and_draw(const conversion_request& request, int sel_w, work_raster& raster, rgb_picture& scaled_view) {
    for (int y = 0; y < request.height(); ++y) {
        for (int x = 0; x < request.width(); ++x) {
            rgb& element = raster.at(x, y);
            rgb value{normalise(element.red, request.width(), sel_w), normalise(element.green, request.width(), sel_w),
                      normalise(element.blue, request.width(), sel_w)};
            if (request.grey) {
                const std::int32_t grey = formats::grey_of(value);
                value = {grey, grey, grey};
            }
            element = value;
            scaled_view.at(x, y) = value;
        }
    }
}

}  // namespace

int selection_height(const conversion_request& request, const selection& region) {
    return static_cast<int>(std::int64_t{region.w} * request.height() / request.width());
}

int max_selection_width(const conversion_request& request) { return (max_shrink_factor + 1) * request.width() - 1; }

void scale_selection(const conversion_request& request, const source_picture& source, const selection& region,
                     work_raster& raster, cell_table& cells, rgb_picture& scaled_view) {
    // The weights only ever shrink: a source pixel never touches more than
    // two target columns or rows.
    if (region.x < 0 || region.y < 0 || region.w < request.width()) {
        throw std::invalid_argument("selection outside the picture or narrower than the target");
    }
    if (region.w > max_selection_width(request)) throw std::invalid_argument("selection too wide");
    if (scaled_view.width() != request.width() || scaled_view.height() != request.height()) {
        throw std::invalid_argument("scaled view does not have the target size");
    }
    raster.clear();
    cells.clear();
    accumulate_region(request, source, region, raster);
    normalise_and_draw(request, region.w, raster, scaled_view);
}

std::string selection_report(const conversion_request& request, const selection& region) {
    // Wide sums: a corner near the int limit plus a width stays printable.
    const long long right = static_cast<long long>(region.x) + region.w - 1;
    const long long bottom = static_cast<long long>(region.y) + selection_height(request, region) - 1;
    char text[200];
    std::snprintf(text, sizeof text, "Selection: %d..%lld x %d..%lld\nScaling: %d%% to %d x %d\n", region.x, right,
                  region.y, bottom, request.width() * 100 / region.w, request.width(), request.height());
    return text;
}

}  // namespace parvolin
