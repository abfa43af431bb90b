/*
 * Lets the user choose the part of the picture to convert, by mouse buttons and the space key,
 * until Return accepts it. The frame is drawn into the view's own buffer by toggling, so a second
 * toggle with the same region removes it. At the top of the event loop the frame is always present
 * and matches region.
 */
#include "parvolin/view/select_region.h"

#include "parvolin/window_pixels/selection_frame.h"

namespace parvolin {
namespace {

// Erases the frame, lets `change` move or size the region, draws the frame
// anew and shows the picture.
template <class Change>
void change_region(const conversion_request& request, view& source, selection& region, Change change) {
    toggle_selection_frame(request, region, source.buffer());
    // Runs while the frame is out of the buffer, so press_button is handed the picture without it.
    // Changing region before the first toggle would leave the old frame behind.
    region = change(region);
    toggle_selection_frame(request, region, source.buffer());
    source.redraw_view();
}

}  // namespace

std::optional<selection> select_region(const conversion_request& request, view& source) {
    selection region = initial_selection(request);
    toggle_selection_frame(request, region, source.buffer());
    source.put_image();
    source.select_input(ExposureMask | KeyPressMask | ButtonPressMask);
    source.flush();
    for (bool selecting = true; selecting;) {
        const std::optional<XEvent> event = source.next_event();
        // The window is gone, so the frame is left in the buffer and no region is reported.
        if (!event) return std::nullopt;
        if (event->type == ButtonPress) {
            const XButtonEvent& press = event->xbutton;
            change_region(request, source, region, [&](const selection& current) {
                return press_button(request, current, press.button, press.x, press.y, source.buffer());
            });
        } else if (event->type == KeyPress) {
            if (event->xkey.keycode == return_keycode) {
                selecting = false;
            } else if (event->xkey.keycode == space_keycode) {
                change_region(request, source, region,
                              [&](const selection& current) { return reset_selection_width(request, current); });
            }
        } else if (event->type == Expose) {
            source.redraw_view();
        }
    }
    // Takes the frame out again, so that the buffer holds just the picture when the region is
    // returned.
    toggle_selection_frame(request, region, source.buffer());
    source.redraw_view();
    return region;
}

}  // namespace parvolin
