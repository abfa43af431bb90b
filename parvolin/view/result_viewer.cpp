/*
 * Shows the scaled picture and drives its conversion from the keyboard. The first space runs the
 * conversion, which fills cells and draws through the hooks into the same window; each later space
 * shows the next preview. Return then ends the loop, leaving the cells to the caller.
 */
#include <string>

#include "parvolin/convert/conversion.h"
#include "parvolin/convert/preview.h"
#include "parvolin/view/view.h"

namespace parvolin {

void run_viewer(const settings& config, display_connection& display, display_buffer scaled_view,
                work_raster& raster, cell_table& cells, colour_work& work, std::FILE* out) {
    const std::string status =
        "Scaled to " + std::to_string(config.width) + " x " + std::to_string(config.height);
    view result = open_view(display, std::move(scaled_view), status);
    result.put_image();
    result.select_input(KeyPressMask | ExposureMask);
    result.flush();

    // The hooks hold references to the local view, so they must not be used after this function
    // returns.
    const conversion_hooks hooks{
        [&](const char* text) { result.set_title(text); },
        [&] { result.put_image(); },
        [&] { result.flush(); },
    };
    // Return counts only once there is something to save; keys pressed
    // while the conversion runs wait in the connection's queue.
    bool conversion_pending = true;
    int view_mode = 0;
    for (bool viewing = true; viewing;) {
        const XEvent event = result.next_event();
        if (event.type == Expose) {
            // Repaints from the buffer, which holds whatever was drawn last, be it the scaled
            // picture, the conversion or a preview.
            result.redraw_view();
        } else if (event.type == KeyPress) {
            const unsigned keycode = event.xkey.keycode;
            if (keycode == return_keycode && !conversion_pending) {
                viewing = false;
            } else if (keycode == space_keycode && !conversion_pending) {
                // Draws and titles the current mode before advancing: the first space after the
                // conversion shows mode 0 and stores next_view_mode(0) for the next press.
                draw_preview(config, cells, work, view_mode, result.buffer());
                result.put_image();
                result.set_title(preview_title(view_mode));
                result.flush();
                view_mode = next_view_mode(view_mode);
            } else if (keycode == space_keycode) {
                run_conversion(config, raster, cells, work, result.buffer(), hooks, out);
                conversion_pending = false;
                view_mode = 0;
            }
        }
    }
    result.close_view();
}

}  // namespace parvolin
