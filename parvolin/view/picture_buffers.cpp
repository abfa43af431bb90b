/*
 * Allocates the decoded picture, its window copy and the target-sized view together, so that a
 * caller holds all three or none.
 */
#include "parvolin/view/picture_buffers.h"

#include <limits>
#include <new>
#include <stdexcept>

namespace parvolin {

std::optional<picture_buffers> obtain_picture_buffers(const settings& config, pixel_format format,
                                                      std::uint32_t picture_width, std::uint32_t picture_height) {
    constexpr auto int_max = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
    // Must precede the casts to int below, where a width of 3000000000 would turn negative.
    if (picture_width > int_max || picture_height > int_max) return std::nullopt;
    try {
        source_picture src_rgb(picture_width, picture_height);
        display_buffer src_view(static_cast<int>(picture_width), static_cast<int>(picture_height), format);
        display_buffer scaled_view(config.width, config.height, format);
        return picture_buffers{std::move(src_rgb), std::move(src_view), std::move(scaled_view)};
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::length_error&) {
        // Standard containers throw this for a size beyond their maximum; callers see it as lack
        // of memory too.
        return std::nullopt;
    }
}

}  // namespace parvolin
