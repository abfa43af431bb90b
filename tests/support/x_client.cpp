/*
 * Drives X programs from a test through Xlib and records the titles that clients set. Opening a
 * connection here installs an error handler that swallows protocol errors, so a request on a
 * vanished window returns zero or null, which the methods turn into an empty result or another
 * poll. The waits share one polling loop. The recorder needs two connections: one carries the
 * stream of recorded requests, the other sets numbered marks that come back in that same stream.
 */
#include "tests/support/x_client.h"

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>

#include <cstring>
#include <stdexcept>
#include <thread>

namespace test_support {
namespace {

// Windows vanish while the tests look at them (the program closes its
// views); a failed request then means "gone", never the end of the test.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// Xlib keeps one error handler for the whole process, so this covers the connections of both
// classes. Its default handler would print the error and exit.
Display* connect(const std::string& display_name) {
    XSetErrorHandler(ignore_error);
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) throw std::runtime_error("cannot connect to " + display_name);
    return display;
}

}  // namespace

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tried before the clock is read, so it runs at least once even with a zero
    // timeout, and once more after the last sleep.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

x_client::x_client(const std::string& display_name) : display_(connect(display_name)) {
    int event_base, error_base, major, minor;
    // The destructor does not run for a constructor that throws, so the connection is closed by
    // hand.
    if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
        XCloseDisplay(display_);
        throw std::runtime_error("the server has no XTEST extension");
    }
}

x_client::~x_client() { XCloseDisplay(display_); }

int x_client::depth() const { return DefaultDepth(display_, DefaultScreen(display_)); }

std::string x_client::title_of(Window window) {
    char* name = nullptr;
    std::string title;
    // A window without a title and one that is gone both give an empty string.
    if (XFetchName(display_, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

Window x_client::wait_for_window(const std::string& title, std::chrono::milliseconds timeout) {
    Window found = 0;
    wait_until(
        [&] {
            Window root_return, parent;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children, &count)) {
                return false;
            }
            // Only direct children of the root are looked at, so a window that a window manager
            // has put into a frame is not found. Among equal titles the lowest in stacking order
            // wins.
            for (unsigned i = 0; i < count && !found; ++i) {
                if (title_of(children[i]) == title) found = children[i];
            }
            if (children) XFree(children);
            return found != 0;
        },
        timeout);
    return found;
}

bool x_client::window_exists(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) != 0;
}

bool x_client::wait_for_event_mask(Window window, long event_mask, std::chrono::milliseconds timeout) {
    return wait_until(
        [&] {
            XWindowAttributes attributes;
            // all_event_masks joins the selections of all clients, so the wanted bits may come
            // from different ones.
            return XGetWindowAttributes(display_, window, &attributes) &&
                   (attributes.all_event_masks & event_mask) == event_mask;
        },
        timeout);
}

std::optional<window_image> x_client::read_window(Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
    // XGetImage also fails for a window that is unmapped or reaches beyond the screen, so an empty
    // result does not prove that the window is gone.
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    // Depth 16 gives 0xFFFF, depth 24 gives 0xFFFFFF. Shifting a 32-bit value by 32 is undefined,
    // hence the separate case.
    const std::uint32_t mask = attributes.depth >= 32 ? 0xFFFFFFFFu : (1u << attributes.depth) - 1;
    window_image result{attributes.width, attributes.height, {}};
    result.pixels.reserve(static_cast<std::size_t>(attributes.width * attributes.height));
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            result.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & mask);
        }
    }
    XDestroyImage(image);
    return result;
}

bool x_client::wait_for_image(Window window, const window_image& expected, window_image* last,
                              std::chrono::milliseconds timeout) {
    return wait_until(
        [&] {
            std::optional<window_image> shown = read_window(window);
            // Updated at each successful read, so after a timeout it still holds the last image,
            // even if the window has closed since.
            if (shown && last) *last = *shown;
            return shown && *shown == expected;
        },
        timeout);
}

void x_client::click(int x, int y, unsigned button) {
    // Motion goes first because the button events land wherever the pointer is. The last argument
    // of the XTest calls is a delay in milliseconds; CurrentTime is 0, so there is none.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    // The server has handled the events by now, but the program may not have reacted yet; callers
    // still have to wait for the effect.
    XSync(display_, False);
}

void x_client::press_key(unsigned keycode) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), 0, 0, CurrentTime);
    XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
    XSync(display_, False);
}

void x_client::expose_corner(int width, int height) {
    const int screen = DefaultScreen(display_);
    const Window cover = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(width),
                                             static_cast<unsigned>(height), 0, WhitePixel(display_, screen),
                                             WhitePixel(display_, screen));
    XMapRaised(display_, cover);
    XSync(display_, False);
    XDestroyWindow(display_, cover);
    XSync(display_, False);
}

void x_client::request_close(Window window) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window. It is only
    // a request, so the window may outlive this call.
    XSendEvent(display_, window, False, NoEventMask, &message);
    XSync(display_, False);
}

void x_client::kill_client(Window window) {
    XKillClient(display_, window);
    XSync(display_, False);
}

// The RECORD library calls back with plain C function pointers.
struct recorder_access {
    // Called from XRecordProcessReplies with the recorder as closure. Requests arrive in wire
    // format, and data_len counts 4-byte units. A title of 5 letters takes a 24-byte header and 8
    // padded bytes: data_len is 8, room 8 and nUnits 5, so the padding is not stored. Requests
    // from clients of the other byte order are skipped.
    static void intercept(XPointer closure, XRecordInterceptData* data) {
        auto* recorder = reinterpret_cast<title_recorder*>(closure);
        if (data->category == XRecordStartOfData) recorder->started_ = true;
        if (data->category == XRecordFromClient && !data->client_swapped &&
            data->data_len * 4 >= sz_xChangePropertyReq) {
            xChangePropertyReq request;
            std::memcpy(&request, data->data, sz_xChangePropertyReq);
            const std::size_t room = data->data_len * 4 - sz_xChangePropertyReq;
            const unsigned char* value = data->data + sz_xChangePropertyReq;
            if (request.reqType == X_ChangeProperty && request.property == XA_WM_NAME && request.format == 8 &&
                request.nUnits <= room) {
                recorder->titles_.emplace_back(reinterpret_cast<const char*>(value), request.nUnits);
            }
            if (request.reqType == X_ChangeProperty && request.property == recorder->mark_ && request.format == 32 &&
                request.nUnits == 1 && room >= 4) {
                std::uint32_t mark = 0;
                std::memcpy(&mark, value, sizeof mark);
                recorder->marks_seen_ = mark;
            }
        }
        XRecordFreeData(data);
    }
};

title_recorder::title_recorder(const std::string& display_name)
    : control_(connect(display_name)), data_(connect(display_name)) {
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(control_, &major, &minor)) {
        XCloseDisplay(data_);
        XCloseDisplay(control_);
        throw std::runtime_error("the server has no RECORD extension");
    }
    mark_ = XInternAtom(control_, "RECORDED_UP_TO", False);
    XRecordRange* range = XRecordAllocRange();
    range->core_requests.first = X_ChangeProperty;
    range->core_requests.last = X_ChangeProperty;
    // All clients includes control_, which is how the recorder's own marks come back.
    XRecordClientSpec clients = XRecordAllClients;
    context_ = XRecordCreateContext(control_, 0, &clients, 1, &range, 1);
    XFree(range);
    // The context is created on one connection and enabled on the other, and the server promises
    // no order between connections. The sync makes sure that it exists first.
    XSync(control_, False);
    if (!context_ ||
        !XRecordEnableContextAsync(data_, context_, recorder_access::intercept, reinterpret_cast<XPointer>(this))) {
        XCloseDisplay(data_);
        XCloseDisplay(control_);
        throw std::runtime_error("cannot start recording");
    }
    XFlush(data_);
    // Recording has begun once the server says so; titles set from then on
    // are all seen.
    catch_up();
    if (!started_) throw std::runtime_error("recording did not start");
}

title_recorder::~title_recorder() {
    // data_ is taken up by the recording, so control_ ends it; the sync lets the server finish
    // before the connections close.
    XRecordDisableContext(control_, context_);
    XRecordFreeContext(control_, context_);
    XSync(control_, False);
    XCloseDisplay(data_);
    XCloseDisplay(control_);
}

void title_recorder::read_recorded() {
    pollfd ready{ConnectionNumber(data_), POLLIN, 0};
    // Waits at most 10 ms for input. The result is not needed, since replies are processed either
    // way.
    poll(&ready, 1, 10);
    XRecordProcessReplies(data_);
}

void title_recorder::catch_up() {
    // Xlib takes format 32 data as an array of long, even where long has 64 bits; on the wire the
    // mark has 32.
    const auto mark = static_cast<long>(++marks_set_);
    XChangeProperty(control_, DefaultRootWindow(control_), mark_, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&mark), 1);
    XSync(control_, False);
    // The stream keeps the server's order, so once this mark is back, titles set before it are in
    // titles_.
    if (!wait_until([&] {
            read_recorded();
            return marks_seen_ >= marks_set_;
        })) {
        throw std::runtime_error("the recorded requests do not come");
    }
}

// The reference is to the live list, which later calls extend. Take its size before an action and
// pass that to wait_for as `from` to match only newer titles.
const std::vector<std::string>& title_recorder::titles() {
    catch_up();
    return titles_;
}

bool title_recorder::wait_for(const std::string& title, std::size_t from, std::chrono::milliseconds timeout) {
    return wait_until(
        [&] {
            catch_up();
            for (std::size_t i = from; i < titles_.size(); ++i) {
                if (titles_[i] == title) return true;
            }
            return false;
        },
        timeout);
}

}  // namespace test_support
