#include <stdexcept>
#include <string>
#include <vector>

#include "parvolin/convert/scale.h"

#include "common/messages.h"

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

// Adds a source pixel's share `area` (of width x width) to an element.
// Most source pixels lie wholly inside one target pixel: they add nothing
// to the other three, and to that one their value unchanged (value x full
// / full, with no remainder). Leaving out those divisions halves the
// scaling's time and changes no sum.
void add_share(rgb& element, std::uint32_t word, int area, int full) {
    if (area == 0) return;
    const auto red = static_cast<std::int32_t>((word >> 16) & 0xFF);
    const auto green = static_cast<std::int32_t>((word >> 8) & 0xFF);
    const auto blue = static_cast<std::int32_t>(word & 0xFF);
    if (area == full) {
        element.red += red;
        element.green += green;
        element.blue += blue;
        return;
    }
    element.red += red * area / full;
    element.green += green * area / full;
    element.blue += blue * area / full;
}

// A source column or row of the region: the target column or row it
// starts in (its raster index), and its shares of that one and the next.
struct source_share {
    int target;
    int here;
    int next;
};

// The shares of the source columns or rows from `first` on, while they
// lie before `end` and fall inside the target's `width` (its width also
// for the rows: the selection's height keeps the target's shape).
std::vector<source_share> shares_along(int width, int sel_w, std::int64_t first, std::int64_t end, int limit) {
    std::vector<source_share> shares;
    for (int t = 0, e = 0; t < limit && first < end; ++first) {
        shares.push_back({t, share_weight(e, width, sel_w), share_weight(e - sel_w, width, sel_w)});
        e += width;
        if (e >= sel_w) {
            e -= sel_w;
            ++t;
        }
    }
    return shares;
}

void accumulate_region(const conversion_request& request, const source_picture& source, const selection& region,
                       work_raster& raster) {
    const int width = request.width();
    const int full = width * width;
    const std::vector<source_share> columns = shares_along(width, region.w, region.x, source.width, request.width());
    const std::vector<source_share> rows = shares_along(width, region.w, region.y, source.height, request.height());
    // A corner past the picture's right edge takes nothing from it.
    if (columns.empty()) return;
    std::int64_t sy = region.y;
    for (const source_share& row : rows) {
        const std::uint32_t* word = source.pixels.data() + static_cast<std::size_t>(sy++) * source.width + region.x;
        auto& here = raster.elements[static_cast<std::size_t>(row.target)];
        auto& below = raster.elements[static_cast<std::size_t>(row.target) + 1];
        for (const source_share& column : columns) {
            const auto x = static_cast<std::size_t>(column.target) + 1;
            add_share(here[x], *word, column.here * row.here, full);
            add_share(here[x + 1], *word, column.next * row.here, full);
            add_share(below[x], *word, column.here * row.next, full);
            add_share(below[x + 1], *word, column.next * row.next, full);
            ++word;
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
    return common::message(common::message_id::selection_line, {std::to_string(region.x), std::to_string(right),
                                                                std::to_string(region.y), std::to_string(bottom)}) +
           "\n" +
           common::message(common::message_id::scaling_line,
                           {std::to_string(request.width() * 100 / region.w), std::to_string(request.width()),
                            std::to_string(request.height())}) +
           "\n";
}

}  // namespace parvolin
