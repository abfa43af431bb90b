#pragma once
// A ZX Spectrum emulator (Fuse) on a test's private X server, with the
// free OpenSE BASIC ROMs: started on a tape, typed at with real key events
// held as long as the machine's keyboard scan needs, and its window read
// back.

#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_client.h"

namespace test_support {

enum class spectrum_model { spectrum_128, spectrum_48 };

// The emulator's command line for `model` with the OpenSE BASIC ROMs, tape
// traps and fast loading, `tape` in the deck and no auto-loading.
std::vector<std::string> fuse_arguments(spectrum_model model, const std::filesystem::path& tape);

class fuse_emulator {
public:
    // Starts the emulator with `tape` in its tape deck and waits for its
    // window; throws when none appears. `more` goes after the usual
    // arguments (a movie to record, debugger commands).
    fuse_emulator(const std::string& display_name, spectrum_model model, const std::filesystem::path& tape,
                  const std::vector<std::string>& more = {});
    // The emulator does not end on SIGTERM; it is killed.
    ~fuse_emulator() = default;

    // Waits until the emulated display has stood still for a second: the
    // ROM has finished its start-up and waits for keys. False if it never
    // settles.
    bool wait_until_idle(std::chrono::milliseconds timeout);

    // Keys by X keysym. The ROM reads the keyboard once a frame and ignores
    // a key pressed again too soon after it was let go, so every key is held
    // for several frames and a repeated key waits a while.
    void press(KeySym key);
    void press_with_symbol_shift(KeySym key);
    // Types LOAD "" and ENTER as OpenSE BASIC takes them: the keyword
    // letter by letter, the quotes as SYMBOL SHIFT with P.
    void type_load_command();

    std::optional<window_image> screenshot();
    bool running() { return program_->running(); }
    // Waits for the emulator to end by itself (its debugger's exit); one
    // still running after `timeout` is killed and reported as signalled.
    run_result finish(std::chrono::milliseconds timeout) { return program_->finish(timeout); }
    // What the emulator said, for failure messages.
    std::string messages() const;

private:
    void send_key(KeySym key, bool down);

    scratch_dir home_;
    std::unique_ptr<running_program> program_;
    x_client client_;
    Window window_ = 0;
};

}  // namespace test_support
