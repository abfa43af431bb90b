#pragma once
// The three buffers every picture needs while it is shown and converted.

#include <cstdint>
#include <optional>

#include "parvolin/convert/display_buffer.h"
#include "parvolin/convert/work_raster.h"
#include "parvolin/settings/settings.h"

namespace parvolin {

struct picture_buffers {
    source_picture src_rgb;       // what the conversion reads
    display_buffer src_view;      // what the selection window shows
    display_buffer scaled_view;   // the target-sized result window
};

// Obtains src_rgb, src_view and scaled_view in this order, or nothing when
// one of them cannot be had (what was obtained is released again). No
// pixel is touched: a picture far larger than the memory fails here, not
// part way through decoding.
std::optional<picture_buffers> obtain_picture_buffers(const settings& config, pixel_format format,
                                                      std::uint32_t picture_width, std::uint32_t picture_height);

}  // namespace parvolin
