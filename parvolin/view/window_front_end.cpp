/*
 * Takes one picture through two windows in turn: the source picture for choosing a region, then
 * the scaled one for conversion and previews. The calls build on each other: obtain_buffers fills
 * two display buffers, choose_region moves the first into a view, and convert moves the second
 * into another and runs the key loop there. While that loop runs, status and lines_changed draw
 * progress into the same result view. A window closed early ends in window_closed, which does not
 * return.
 */
#include "parvolin/view/window_front_end.h"

#include <limits>
#include <new>
#include <stdexcept>

#include "common/messages.h"
#include "parvolin/convert/preview.h"
#include "parvolin/errors/err.h"
#include "parvolin/view/select_region.h"

namespace parvolin {

window_front_end::window_front_end(const conversion_request& request, display_connection& display)
    : request_(request), display_(display) {}

window_front_end::~window_front_end() = default;

// Uses name_, which choose_region sets before anything here can fail this way.
void window_front_end::window_closed() const { err(common::message_id::window_closed, {name_}); }

bool window_front_end::obtain_buffers(std::uint32_t width, std::uint32_t height) {
    constexpr auto int_max = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
    // Buffer sizes are int, so a larger value would change its meaning in the casts below.
    if (width > int_max || height > int_max) return false;
    try {
        src_view_.emplace(static_cast<int>(width), static_cast<int>(height), display_.format());
        scaled_view_.emplace(request_.width(), request_.height(), display_.format());
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {}
    // The first buffer may already exist when the second fails; emptying both gives its memory
    // back before false is returned.
    src_view_.reset();
    scaled_view_.reset();
    return false;
}

std::optional<selection> window_front_end::choose_region(const std::string& name, const source_picture& picture) {
    name_ = name;
    show_picture(picture, *src_view_);
    source_ = std::make_unique<view>(display_, std::move(*src_view_), name);
    // Moving out of an optional leaves it engaged with a moved-from buffer, so it is emptied
    // explicitly.
    src_view_.reset();
    const std::optional<selection> region = select_region(request_, *source_);
    if (!region) window_closed();
    return region;
}

void window_front_end::convert(converter& conversion, conversion_observer& observer) {
    source_.reset();
    show_lines(conversion.shown(), 0, request_.height(), *scaled_view_);
    const std::string status = common::message(common::message_id::scaled_title,
                                               {std::to_string(request_.width()), std::to_string(request_.height())});
    result_ = std::make_unique<view>(display_, std::move(*scaled_view_), status);
    scaled_view_.reset();
    const bool accepted = run_viewer(conversion, observer);
    // The view goes before any error is raised, and from here on status and lines_changed do
    // nothing again.
    result_.reset();
    if (!accepted) window_closed();
}

bool window_front_end::run_viewer(converter& conversion, conversion_observer& observer) {
    view& result = *result_;
    result.put_image();
    result.select_input(KeyPressMask | ExposureMask);
    result.flush();
    // Return counts only once there is something to save; keys pressed
    // while the conversion runs wait in the connection's queue.
    bool conversion_pending = true;
    preview_mode view_mode = preview_mode::even_vram;
    for (;;) {
        const std::optional<XEvent> event = result.next_event();
        // No event means the window is gone; returning lets convert drop the view first.
        if (!event) return false;
        if (event->type == Expose) {
            result.redraw_view();
        } else if (event->type == KeyPress) {
            const unsigned keycode = event->xkey.keycode;
            if (keycode == return_keycode && !conversion_pending) return true;
            if (keycode == space_keycode && !conversion_pending) {
                // The current mode is drawn before advancing, so the first space after the
                // conversion shows even_vram.
                conversion.draw_preview(view_mode);
                show_lines(conversion.shown(), 0, request_.height(), result.buffer());
                result.put_image();
                result.set_title(preview_title(view_mode));
                result.flush();
                view_mode = next_preview_mode(view_mode);
            } else if (keycode == space_keycode) {
                // No events are read until this returns. A Return pressed meanwhile is therefore
                // handled with conversion_pending already false and ends the viewer, and a space
                // pressed meanwhile brings up the first preview.
                conversion.convert(observer);
                conversion_pending = false;
                view_mode = preview_mode::even_vram;
            }
        }
    }
}

void window_front_end::status(std::string_view text) {
    if (!result_) return;
    result_->set_title(text);
    result_->flush();
}

void window_front_end::lines_changed(const rgb_picture& shown, int first, int count) {
    if (!result_) return;
    show_lines(shown, first, count, result_->buffer());
    result_->put_image();
    result_->flush();
}

}  // namespace parvolin
