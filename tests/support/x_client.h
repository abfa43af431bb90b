#pragma once
// A test's own connection to an X server: it finds windows by their
// titles, reads their pixels back, and sends real input events through
// the XTEST extension. The title recorder sees every title any client sets,
// however briefly it stands.

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// Generous: a bound for failures, never a pace. Conversions run several
// times slower under the sanitizers.
inline constexpr std::chrono::milliseconds x_timeout = std::chrono::minutes(3);

// Polls `condition` until it holds or `timeout` has passed.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = x_timeout);

// Pixel values as the server holds them, limited to the depth's bits.
struct window_image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    friend bool operator==(const window_image&, const window_image&) = default;
};

class x_client {
public:
    explicit x_client(const std::string& display_name);
    ~x_client();
    x_client(const x_client&) = delete;
    x_client& operator=(const x_client&) = delete;

    Display* get() const { return display_; }
    int depth() const;

    // The top-level window titled `title`, once there is one; 0 if none
    // appears in time.
    Window wait_for_window(const std::string& title, std::chrono::milliseconds timeout = x_timeout);
    std::string title_of(Window window);
    bool window_exists(Window window);
    // Waits until some client listens to all of `event_mask` on the window:
    // from then on presses reach the program.
    bool wait_for_event_mask(Window window, long event_mask, std::chrono::milliseconds timeout = x_timeout);

    // The window's contents, or nothing when it is gone.
    std::optional<window_image> read_window(Window window);
    // Waits until the window shows `expected`; `last` gets what it showed last.
    bool wait_for_image(Window window, const window_image& expected, window_image* last = nullptr,
                        std::chrono::milliseconds timeout = x_timeout);

    // Moves the pointer to (x, y) of the screen (where the programs' windows
    // have their origin) and presses and releases `button` there.
    void click(int x, int y, unsigned button);
    // Presses and releases the key with this keycode, the pointer resting in
    // the top-left corner so that the window there has the focus.
    void press_key(unsigned keycode);
    // Covers the top-left corner with a white window and takes it away again,
    // so that the window below is exposed.
    void expose_corner(int width, int height);

    // What a window manager's close button does: a WM_DELETE_WINDOW
    // message to the window's owner.
    void request_close(Window window);
    // Ends the connection of the client that owns the window, as a window
    // manager does with a client that does not take the message.
    void kill_client(Window window);

private:
    Display* display_;
};

// Records the titles (WM_NAME) that any client sets, in the order the
// server carries them out, through the RECORD extension. The server sends
// recorded requests only when it flushes its output, so every look at the
// titles first sets a mark of its own and waits for it to come back:
// whatever was carried out before has then arrived.
class title_recorder {
public:
    explicit title_recorder(const std::string& display_name);
    ~title_recorder();
    title_recorder(const title_recorder&) = delete;
    title_recorder& operator=(const title_recorder&) = delete;

    // Every title recorded so far.
    const std::vector<std::string>& titles();
    // Waits until `title` has been recorded after the first `from` titles;
    // true when it has.
    bool wait_for(const std::string& title, std::size_t from = 0, std::chrono::milliseconds timeout = x_timeout);

private:
    void read_recorded();
    void catch_up();

    Display* control_;
    Display* data_;
    unsigned long context_ = 0;
    Atom mark_ = 0;
    long marks_set_ = 0;
    long marks_seen_ = 0;
    bool started_ = false;
    std::vector<std::string> titles_;

    friend struct recorder_access;
};

}  // namespace test_support
