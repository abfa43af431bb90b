#include "parvolin/view/display.h"

#include <X11/Xutil.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/messages.h"
#include "parvolin/errors/err.h"

namespace parvolin {
namespace {

// Xlib reports protocol errors through a process-wide C callback, on the
// thread that reads the connection; the program's one connection keeps
// the first error not looked at yet here.
struct protocol_error {
    bool pending = false;
    XErrorEvent event{};
};
protocol_error last_error;

int keep_protocol_error(Display*, XErrorEvent* event) {
    if (!last_error.pending) last_error = {true, *event};
    return 0;
}

// Xlib ends the process when this returns; nothing can be unwound from
// inside it. Every picture saved so far has been flushed to the output
// file whole, so leaving at once loses none of them.
int connection_lost(Display* display) {
    const int reason = errno;
    std::printf("\nERROR: Lost the connection to display %s", DisplayString(display));
    if (reason != 0 && reason != EAGAIN) std::printf(" (%s)", std::strerror(reason));
    std::printf("\n");
    std::fflush(stdout);
    std::_Exit(1);
}

std::string error_text(Display* display, const XErrorEvent& event) {
    char text[256] = "";
    XGetErrorText(display, event.error_code, text, sizeof text);
    return text;
}

std::uint32_t mask_bits(unsigned long mask) { return static_cast<std::uint32_t>(mask); }

}  // namespace

display_connection::display_connection() : display_(XOpenDisplay(nullptr)) {
    // DISPLAY unset, or naming a server that does not answer.
    if (!display_) err(common::message_id::cannot_open_display);
    XSetErrorHandler(keep_protocol_error);
    XSetIOErrorHandler(connection_lost);
    screen_ = DefaultScreen(display_.get());
    depth_ = DefaultDepth(display_.get(), screen_);
    root_ = RootWindow(display_.get(), screen_);
    if (depth_ <= 15) err(common::message_id::display_too_shallow);
    const int bytes_per_pixel = depth_ == 16 ? 2 : 4;
    const Visual* visual = DefaultVisual(display_.get(), screen_);
    if (visual->red_mask && visual->green_mask && visual->blue_mask) {
        format_ = std::make_unique<pixel_format>(mask_bits(visual->red_mask), mask_bits(visual->green_mask),
                                                 mask_bits(visual->blue_mask), bytes_per_pixel);
    } else {
        // A visual without colour masks: the layouts of true-colour displays.
        format_ = std::make_unique<pixel_format>(bytes_per_pixel == 2 ? rgb565_format() : rgb888_format());
    }
    delete_window_ = XInternAtom(display_.get(), "WM_DELETE_WINDOW", False);
}

view::view(display_connection& connection, display_buffer buffer, std::string_view status)
    : connection_(connection), buffer_(std::move(buffer)) {
    Display* display = connection_.get();
    const auto width = static_cast<unsigned>(buffer_->width());
    const auto height = static_cast<unsigned>(buffer_->height());
    // The image lives in this process only, so it is made first: if it
    // cannot be, nothing has been created on the server yet.
    const int bytes_per_pixel = buffer_->format().bytes_per_pixel();
    image_ = XCreateImage(display, nullptr, static_cast<unsigned>(connection_.depth()), ZPixmap, 0,
                          reinterpret_cast<char*>(buffer_->bytes().data()), width, height, 8 * bytes_per_pixel,
                          buffer_->width() * bytes_per_pixel);
    if (!image_) throw std::bad_alloc();
    // The packers write words in this machine's byte order; saying so lets
    // Xlib swap them for a server of the other order.
    image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, connection_.screen());
    attributes.border_pixel = BlackPixel(display, connection_.screen());
    window_ = XCreateWindow(display, connection_.root(), 0, 0, width, height, 0, connection_.depth(), InputOutput,
                            CopyFromParent, CWBackPixel | CWBorderPixel, &attributes);
    // The window manager's close button asks instead of killing the
    // connection, so that the run can end with a word of its own.
    Atom delete_window = connection_.delete_window();
    XSetWMProtocols(display, window_, &delete_window, 1);
    XMapWindow(display, window_);
    gc_ = XCreateGC(display, window_, 0, nullptr);
    set_title(status);
}

void view::set_title(std::string_view status) {
    XStoreName(connection_.get(), window_, connection_.titles().compose(status));
}

void view::put_image() {
    XPutImage(connection_.get(), window_, gc_, image_, 0, 0, 0, 0, static_cast<unsigned>(image_->width),
              static_cast<unsigned>(image_->height));
}

void view::redraw_view() {
    put_image();
    flush();
}

void view::flush() { XFlush(connection_.get()); }

void view::select_input(long event_mask) { XSelectInput(connection_.get(), window_, event_mask | StructureNotifyMask); }

std::optional<XEvent> view::next_event() {
    XEvent event;
    XNextEvent(connection_.get(), &event);
    if (last_error.pending) {
        last_error.pending = false;
        // Requests on a window destroyed from outside fail; its end is
        // what they tell.
        if (last_error.event.resourceid != window_) {
            err(common::message_id::display_error, {error_text(connection_.get(), last_error.event)});
        }
        return std::nullopt;
    }
    if (event.type == DestroyNotify && event.xdestroywindow.window == window_) return std::nullopt;
    if (event.type == ClientMessage && event.xclient.window == window_ && event.xclient.format == 32 &&
        static_cast<Atom>(event.xclient.data.l[0]) == connection_.delete_window()) {
        return std::nullopt;
    }
    return event;
}

void view::close_view() {
    if (!image_) return;
    Display* display = connection_.get();
    // The buffer is not Xlib's to free: the view releases it below.
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    XFreeGC(display, gc_);
    XUnmapWindow(display, window_);
    XDestroyWindow(display, window_);
    XFlush(display);
    buffer_.reset();
}

}  // namespace parvolin
