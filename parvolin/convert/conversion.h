#pragma once
// The conversion of one scaled picture, in its fixed order: colour
// matching, dithering and, for searched colours, VRAM reordering. What a
// window makes of it (titles, image transfers) comes in through hooks, so
// that tests, fuzzers and benchmarks run the same sequence without one.

#include <cstdio>
#include <functional>

#include "parvolin/convert/cell.h"
#include "parvolin/convert/display_buffer.h"
#include "parvolin/convert/work_raster.h"
#include "parvolin/settings/settings.h"

namespace parvolin {

// Empty hooks are skipped.
struct conversion_hooks {
    // The window's status text.
    std::function<void(const char* status)> set_title;
    // Queue the whole of `scaled_view` to the window.
    std::function<void()> put_image;
    // Send what is queued.
    std::function<void()> flush_display;
};

// Converts the scaled picture in `raster` into the cells, drawing the
// progress into `scaled_view` (the matched rows as stripes, then the
// dithered picture), and prints the progress words "Mapped, ",
// "dithered, " and, without fixed colours, "ordered, " on `out`.
void run_conversion(const settings& config, work_raster& raster, cell_table& cells, colour_work& work,
                    display_buffer& scaled_view, const conversion_hooks& hooks, std::FILE* out);

}  // namespace parvolin
