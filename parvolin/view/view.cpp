#include "parvolin/view/view.h"

#include <X11/Xutil.h>

#include <bit>
#include <new>

#include "parvolin/settings/err.h"

namespace parvolin {

display_connection::display_connection(settings& config) : display_(XOpenDisplay(nullptr)) {
    // DISPLAY unset, or naming a server that does not answer.
    if (!display_) err("Cannot open display");
    screen_ = DefaultScreen(display_.get());
    depth_ = DefaultDepth(display_.get(), screen_);
    root_ = RootWindow(display_.get(), screen_);
    if (depth_ <= 15) err("Insufficient display depth, use at least 16 bits");
    format_ = depth_ == 16 ? rgb565_format : rgb888_format;
    config.bytes_per_pixel = format_.bytes_per_pixel;
}

display_connection open_display(settings& config) { return display_connection(config); }

view::view(display_connection& connection, display_buffer buffer, std::string_view status)
    : connection_(connection), buffer_(std::move(buffer)) {
    Display* display = connection_.get();
    const auto width = static_cast<unsigned>(buffer_->width());
    const auto height = static_cast<unsigned>(buffer_->height());
    // The image lives in this process only, so it is made first: if it
    // cannot be, nothing has been created on the server yet.
    const int bytes_per_pixel = buffer_->format().bytes_per_pixel;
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
    XMapWindow(display, window_);
    gc_ = XCreateGC(display, window_, 0, nullptr);
    set_title(status);
}

view open_view(display_connection& connection, display_buffer buffer, std::string_view status) {
    return view(connection, std::move(buffer), status);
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

void view::select_input(long event_mask) { XSelectInput(connection_.get(), window_, event_mask); }

XEvent view::next_event() {
    XEvent event;
    XNextEvent(connection_.get(), &event);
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
