#pragma once
// parvolin on the desktop: the X display and the one window that shows a
// pixel buffer. Xlib is used directly; every picture rule the windows
// show lives in pure code.

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "parvolin/window_pixels/display_buffer.h"
#include "parvolin/window_pixels/title_buffer.h"

namespace parvolin {

// The raw keycodes of the common PC keyboard layout; the program looks at
// keycodes, not key symbols.
inline constexpr unsigned return_keycode = 36;
inline constexpr unsigned space_keycode = 65;

// The connection to the display named by DISPLAY, for the whole run.
// Protocol errors are kept for the views to look at instead of ending the
// process; a lost connection ends it at once with an error line and
// status 1 (every picture saved by then is whole in the output file).
class display_connection {
public:
    // Opens the display, refuses depths below 16 bits and chooses the pixel
    // format from the default visual's colour masks, 2 bytes a pixel at
    // depth 16 and 4 above it.
    display_connection();
    display_connection(const display_connection&) = delete;
    display_connection& operator=(const display_connection&) = delete;

    Display* get() const { return display_.get(); }
    int screen() const { return screen_; }
    int depth() const { return depth_; }
    Window root() const { return root_; }
    const pixel_format& format() const { return *format_; }
    title_buffer& titles() { return titles_; }
    // The window manager's request to close a window.
    Atom delete_window() const { return delete_window_; }

private:
    struct closer {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };
    std::unique_ptr<Display, closer> display_;
    int screen_ = 0;
    int depth_ = 0;
    Window root_ = 0;
    std::unique_ptr<pixel_format> format_;
    Atom delete_window_ = 0;
    title_buffer titles_;
};

// A window at the top-left corner of the screen showing a pixel buffer,
// which the view owns until it is closed. The window may be closed from
// outside (another client destroying it, or the window manager's close
// button); next_event then reports no event.
class view {
public:
    view(display_connection& connection, display_buffer buffer, std::string_view status);
    ~view() { close_view(); }
    view(const view&) = delete;
    view& operator=(const view&) = delete;

    display_buffer& buffer() { return *buffer_; }
    Window window() const { return window_; }

    void set_title(std::string_view status);
    // The whole buffer to the window, queued.
    void put_image();
    // The whole buffer to the window, sent.
    void redraw_view();
    void flush();
    // The events of `event_mask`; the view also hears of its own end.
    void select_input(long event_mask);
    // The next event of the display, or nothing once the window has been
    // closed from outside. A protocol error that has nothing to do with
    // the window throws fatal_error.
    std::optional<XEvent> next_event();

    // Destroys the window and releases the buffer; the view is closed
    // on destruction at the latest.
    void close_view();

private:
    display_connection& connection_;
    std::optional<display_buffer> buffer_;
    Window window_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
};

}  // namespace parvolin
