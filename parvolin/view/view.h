#pragma once
// parvolin on the desktop: the X display, the one window that shows a
// pixel buffer, and the interactions that run in it (the region selection
// and the result viewer), with the loop over the picture files around them.
// Xlib is used directly; every picture rule these call lives in pure code.

#include <X11/Xlib.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "parvolin/convert/cell.h"
#include "parvolin/convert/display_buffer.h"
#include "parvolin/convert/work_raster.h"
#include "parvolin/settings/settings.h"
#include "parvolin/view/title_buffer.h"
#include "tape/tape.h"

namespace parvolin {

// The raw keycodes of the common PC keyboard layout; the program looks at
// keycodes, not key symbols.
inline constexpr unsigned return_keycode = 36;
inline constexpr unsigned space_keycode = 65;

// The connection to the display named by DISPLAY, for the whole run.
class display_connection {
public:
    // Opens the display, refuses depths below 16 bits and chooses the pixel
    // format: 5-6-5 at depth 16, 8-8-8 in 32-bit words above it. Sets the
    // settings' bytes_per_pixel.
    explicit display_connection(settings& config);
    display_connection(const display_connection&) = delete;
    display_connection& operator=(const display_connection&) = delete;

    Display* get() const { return display_.get(); }
    int screen() const { return screen_; }
    int depth() const { return depth_; }
    Window root() const { return root_; }
    const pixel_format& format() const { return format_; }
    title_buffer& titles() { return titles_; }

private:
    struct closer {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };
    std::unique_ptr<Display, closer> display_;
    int screen_ = 0;
    int depth_ = 0;
    Window root_ = 0;
    pixel_format format_ = rgb888_format;
    title_buffer titles_;
};

display_connection open_display(settings& config);

// A window at the top-left corner of the screen showing a pixel buffer,
// which the view owns until it is closed.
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
    void select_input(long event_mask);
    XEvent next_event();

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

view open_view(display_connection& connection, display_buffer buffer, std::string_view status);

// Shows the selection frame on the open picture view and follows the mouse
// buttons and the space bar until Return; the frame is erased again.
selection select_region(const settings& config, view& source);

// Shows the scaled picture; space converts it and then steps through the
// previews, Return (only after the conversion) closes the view.
void run_viewer(const settings& config, display_connection& display, display_buffer scaled_view,
                work_raster& raster, cell_table& cells, colour_work& work, std::FILE* out);

// Every picture argument from arg_index on: shown, selected, converted and
// appended to `output`. Files that cannot be opened and pictures too large
// for the memory are reported on `out` and skipped.
void run_picture_loop(settings& config, display_connection& display, const tape::tape_header& header, int argc,
                      char** argv, std::FILE* output, std::FILE* out);

}  // namespace parvolin
