/*
 * Computes how mouse buttons and the space bar change the selected region, and draws its frame by
 * inverting pixels in the display buffer. The selection functions return a new value and leave the
 * buffer alone. A caller therefore has to toggle the old region's frame off before toggling the
 * new one on, with the same region and request that drew it.
 */
#include "parvolin/window_pixels/selection_frame.h"

#include <algorithm>
#include <stdexcept>

namespace parvolin {
namespace {

void invert_row(display_buffer& view, int y, int first_x, int count) {
    for (int x = first_x; x < first_x + count; ++x) invert_pixel(view.pixel(x, y), view.format().bytes_per_pixel());
}

}  // namespace

void invert_pixel(std::uint8_t* pixel, int bytes_per_pixel) {
    for (int i = 0; i < bytes_per_pixel; ++i) pixel[i] = static_cast<std::uint8_t>(~pixel[i]);
}

void toggle_selection_frame(const conversion_request& request, const selection& region, display_buffer& src_view) {
    if (region.x < 0 || region.y < 0 || region.x >= src_view.width() || region.y >= src_view.height() ||
        region.w < request.width()) {
        throw std::invalid_argument("selection corner outside the picture");
    }
    // At x = 300 with w = 100 in a 320-pixel-wide picture, 20 columns are visible and the right
    // side is left out.
    const int visible_width = std::min(region.w, src_view.width() - region.x);
    const int height = selection_height(request, region);
    const bool cut_at_right = visible_width != region.w;
    invert_row(src_view, region.y, region.x, visible_width);
    // The sides skip the top and bottom rows, which already include the corners; inverting a
    // corner twice would erase it.
    const int last_side_row = std::min(region.y + height - 2, src_view.height() - 1);
    for (int y = region.y + 1; y <= last_side_row; ++y) {
        invert_pixel(src_view.pixel(region.x, y), src_view.format().bytes_per_pixel());
        if (!cut_at_right)
            invert_pixel(src_view.pixel(region.x + region.w - 1, y), src_view.format().bytes_per_pixel());
    }
    const int bottom = region.y + height - 1;
    if (bottom < src_view.height()) invert_row(src_view, bottom, region.x, visible_width);
}

selection initial_selection(const conversion_request& request) { return {0, 0, request.width()}; }

selection press_button(const conversion_request& request, const selection& region, unsigned button, int x, int y,
                       const display_buffer& src_view) {
    selection result = region;
    if (button == 1) {
        // Only the corner is held inside; the width stays, so the region may reach past the edge.
        result.x = std::clamp(x, 0, src_view.width() - 1);
        result.y = std::clamp(y, 0, src_view.height() - 1);
    } else if (button == 3) {
        // Event coordinates are 16-bit on the wire, so the widths stay far
        // inside int; the product is formed wide all the same.
        const std::int64_t across = std::int64_t{x} - region.x;
        // The vertical distance is converted to a width by the target's proportions. For a 256 x
        // 192 target, a corner at (10, 20) and a pointer at (110, 260), across is 100 and down is
        // 240 * 256 / 192 = 320, so w becomes 320. A pointer left of and above the corner gives
        // negatives, and the target's width wins.
        const std::int64_t down = (std::int64_t{y} - region.y) * request.width() / request.height();
        result.w = static_cast<int>(std::max({across, down, std::int64_t{request.width()}}));
    }
    return result;
}

selection reset_selection_width(const conversion_request& request, const selection& region) {
    return {region.x, region.y, request.width()};
}

}  // namespace parvolin
