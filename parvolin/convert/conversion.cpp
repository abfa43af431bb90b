#include "parvolin/convert/conversion.h"

#include "parvolin/convert/dither.h"
#include "parvolin/convert/match.h"
#include "parvolin/convert/reorder.h"

namespace parvolin {
namespace {

void call(const std::function<void()>& hook) {
    if (hook) hook();
}

void show_status(const conversion_hooks& hooks, const char* status) {
    if (hooks.set_title) hooks.set_title(status);
}

}  // namespace

void run_conversion(const settings& config, work_raster& raster, cell_table& cells, colour_work& work,
                    display_buffer& scaled_view, const conversion_hooks& hooks, std::FILE* out) {
    show_status(hooks, "Color matching...");
    // Each cell row's stripes are queued as soon as they are drawn and sent
    // before the next row is searched, so the window follows the search
    // from the bottom up while the title has already gone out.
    call(hooks.flush_display);
    match_picture(config, raster, cells, work, scaled_view,
                  [&](int cell_row) {
                      call(hooks.put_image);
                      if (cell_row > 0) call(hooks.flush_display);
                  },
                  out);

    show_status(hooks, "F-S dithering...");
    call(hooks.flush_display);
    std::fflush(out);
    dither_picture(config, raster, cells, work, scaled_view);
    std::fprintf(out, "dithered, ");
    std::fflush(out);

    // Fixed colours keep the encoding the user gave them.
    if (config.fixed_count == 0) {
        show_status(hooks, "VRAM reordering...");
        call(hooks.flush_display);
        reorder_vram(config, cells, work);
        std::fprintf(out, "ordered, ");
    }

    show_status(hooks, "Conversion finished");
    call(hooks.put_image);
    std::fflush(out);
    call(hooks.flush_display);
}

}  // namespace parvolin
