#include "tests/scrview/slideshow/fuse_emulator.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace test_support {
namespace {

using std::chrono::milliseconds;

// At 50 frames a second: a key held for 7 frames, let go for 15, and the
// same key again only after 50, well past the ROM's five-frame memory of
// the last key.
constexpr milliseconds key_hold{150};
constexpr milliseconds key_gap{300};
constexpr milliseconds same_key_gap{1000};
constexpr milliseconds idle_span{1000};
constexpr milliseconds idle_poll{250};

void pause_for(milliseconds span) { std::this_thread::sleep_for(span); }

// Whether two looks at the window agree in its middle, where the emulated
// display is: the menu bar above is still anyway, and the status bar below
// shows the emulation speed, which wavers on a busy machine.
bool same_display(const window_image& a, const window_image& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = a.height / 8; y < a.height * 3 / 4; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) != b.at(x, y)) return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> fuse_arguments(spectrum_model model, const std::filesystem::path& tape) {
    const std::string roms = SPECTRUM_ROMS;
    std::vector<std::string> args;
    if (model == spectrum_model::spectrum_128) {
        // The stub in place of the 128's editor ROM pages in OpenSE BASIC
        // at once, with the paging left unlocked.
        args = {"--machine", "128", "--rom-128-0", roms + "/opense-stub.rom", "--rom-128-1", roms + "/opense.rom"};
    } else {
        args = {"--machine", "48", "--rom-48", roms + "/opense.rom"};
    }
    // Tape traps and fast loading take the blocks through the ROM's own
    // loader at once; no auto-loading, so that LOAD "" is typed as a user
    // would.
    args.insert(args.end(), {"--no-sound", "--traps", "--fastload", "--no-auto-load", "--tape", tape.string()});
    return args;
}

fuse_emulator::fuse_emulator(const std::string& display_name, spectrum_model model, const std::filesystem::path& tape,
                             const std::vector<std::string>& more)
    : client_(display_name) {
    run_options options;
    options.cwd = home_.path();
    // A home of its own: no settings file of the user's, none left behind.
    options.environment = {"DISPLAY=" + display_name, "HOME=" + home_.path().string(),
                           "XDG_CONFIG_HOME=" + home_.path().string()};
    std::vector<std::string> args = fuse_arguments(model, tape);
    args.insert(args.end(), more.begin(), more.end());
    program_ = std::make_unique<running_program>(FUSE_PROGRAM, args, options);
    window_ = client_.wait_for_window("Fuse");
    if (!window_) throw std::runtime_error("the emulator opened no window: " + messages());
    // With no window manager the keys go to the window under the pointer.
    XWindowAttributes attributes;
    XGetWindowAttributes(client_.get(), window_, &attributes);
    XTestFakeMotionEvent(client_.get(), DefaultScreen(client_.get()), attributes.x + attributes.width / 2,
                         attributes.y + attributes.height / 2, CurrentTime);
    XSync(client_.get(), False);
}

bool fuse_emulator::wait_until_idle(milliseconds timeout) {
    std::optional<window_image> last;
    auto still_since = std::chrono::steady_clock::now();
    return wait_until(
        [&] {
            pause_for(idle_poll);
            std::optional<window_image> shown = screenshot();
            const auto now = std::chrono::steady_clock::now();
            if (!shown || !last || !same_display(*shown, *last)) still_since = now;
            last = std::move(shown);
            return now - still_since >= idle_span;
        },
        timeout);
}

void fuse_emulator::send_key(KeySym key, bool down) {
    Display* display = client_.get();
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down ? True : False, CurrentTime);
    XSync(display, False);
}

void fuse_emulator::press(KeySym key) {
    send_key(key, true);
    pause_for(key_hold);
    send_key(key, false);
    pause_for(key_gap);
}

void fuse_emulator::press_with_symbol_shift(KeySym key) {
    // The emulator's SYMBOL SHIFT is the Control key.
    send_key(XK_Control_L, true);
    pause_for(key_hold);
    press(key);
    send_key(XK_Control_L, false);
    pause_for(key_gap);
}

void fuse_emulator::type_load_command() {
    constexpr KeySym load[] = {XK_l, XK_o, XK_a, XK_d};
    for (const KeySym letter : load) press(letter);
    press_with_symbol_shift(XK_p);
    pause_for(same_key_gap);
    press_with_symbol_shift(XK_p);
    press(XK_Return);
}

std::optional<window_image> fuse_emulator::screenshot() { return client_.read_window(window_); }

std::string fuse_emulator::messages() const { return program_->out(); }

}  // namespace test_support
