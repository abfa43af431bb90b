#include "parvolin/view/selection_frame.h"
#include "parvolin/view/view.h"

namespace parvolin {
namespace {

// Erases the frame, lets `change` move or size the region, draws the frame
// anew and shows the picture.
template <class Change>
void change_region(const settings& config, view& source, selection& region, Change change) {
    toggle_selection_frame(config, region, source.buffer());
    region = change(region);
    toggle_selection_frame(config, region, source.buffer());
    source.redraw_view();
}

}  // namespace

std::optional<selection> select_region(const settings& config, view& source) {
    selection region = initial_selection(config);
    toggle_selection_frame(config, region, source.buffer());
    source.put_image();
    source.select_input(ExposureMask | KeyPressMask | ButtonPressMask);
    source.flush();
    for (bool selecting = true; selecting;) {
        const std::optional<XEvent> event = source.next_event();
        if (!event) return std::nullopt;
        if (event->type == ButtonPress) {
            const XButtonEvent& press = event->xbutton;
            change_region(config, source, region, [&](const selection& current) {
                return press_button(config, current, press.button, press.x, press.y, source.buffer());
            });
        } else if (event->type == KeyPress) {
            if (event->xkey.keycode == return_keycode) {
                selecting = false;
            } else if (event->xkey.keycode == space_keycode) {
                change_region(config, source, region,
                              [&](const selection& current) { return reset_selection_width(config, current); });
            }
        } else if (event->type == Expose) {
            source.redraw_view();
        }
    }
    toggle_selection_frame(config, region, source.buffer());
    source.redraw_view();
    return region;
}

}  // namespace parvolin
