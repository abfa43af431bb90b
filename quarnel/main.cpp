// quarnel: numbered PNG frames in, a ZX Spectrum video stream out.

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "common/signals.h"
#include "quarnel/command_line.h"
#include "quarnel/error.h"
#include "quarnel/frame_encoder.h"
#include "quarnel/frame_source.h"
#include "quarnel/stream_check.h"
#include "quarnel/stream_files.h"

namespace {

constexpr const char* usage_text =
    "first last [equ|- [frm|- [shr|- [col|- avg|- [y-size]]]]]\n"
    "first\tnumber, the first xxxxxxxx.png to process\n"
    "last\tnumber, the last xxxxxxxx.png to process\n"
    "equ\tswitch, turn on luminance equalisation\n"
    "frm\tswitch, turn on interframe error-correcting bias\n"
    "shr\tnumber, set the range-shrink ceiling\n"
    "col\tswitch, turn on RGB separate qualisation\n"
    "avg\tswitch, turn on interframe error-correcting attributsmooth\n"
    "y-size\tnumber, the real y-size, taken from image";

// Set by the handler of SIGINT, SIGTERM and SIGHUP and looked at between
// frames only, so that a frame in flight goes into both files or neither.
std::atomic<bool> interrupted{false};
std::atomic<int> interrupting_signal{0};

extern "C" void note_interrupt(int signal_number) {
    interrupting_signal = signal_number;
    interrupted = true;
}

void catch_interrupts() {
    struct sigaction action {};
    action.sa_handler = note_interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
    common::ignore_size_limit_signal();
}

quarnel::error interruption(const quarnel::name_block* last_written) {
    const std::string cause = std::string("Interrupted (") + strsignal(interrupting_signal) + ")";
    if (!last_written) return quarnel::error(cause + " before any frame was written");
    return quarnel::error(cause + "; stream.bin and stream.tap end with " + last_written->data());
}

int run(int argc, char** argv) {
    if (argc <= 2) {
        std::printf("Usage: %s %s\n", argc > 0 ? argv[0] : "quarnel", usage_text);
        throw quarnel::error("Not enough arguments");
    }
    const unsigned workers = quarnel::worker_count(std::getenv("QUARNEL_THREADS"));
    catch_interrupts();
    quarnel::stream_files output;
    output.claim();
    quarnel::check_stream_files(quarnel::stream_bin_name, quarnel::stream_tap_name);
    output.open();
    std::unique_ptr<quarnel::interframe_state> history(new (std::nothrow) quarnel::interframe_state);
    if (!history) throw quarnel::error("Not enough memory for transformation");
    const quarnel::command_line line = quarnel::parse_command_line(argc, argv);

    quarnel::frame_source frames(line, workers, interrupted);
    quarnel::name_block last_written{};
    bool written = false;
    while (std::optional<quarnel::prepared_frame> frame = frames.next()) {
        if (interrupted) break;
        std::fputs(frame->warnings.c_str(), stderr);
        std::fputs(frame->progress.c_str(), stdout);
        const quarnel::finished_frame finished = quarnel::finish_frame(*frame, line, *history);
        std::fputs(finished.progress.c_str(), stdout);
        output.append_frame(finished.bin_record, finished.tap_record);
        std::fputs(quarnel::frame_done(*frame).c_str(), stdout);
        last_written = frame->name;
        written = true;
    }
    if (interrupted) throw interruption(written ? &last_written : nullptr);
    output.close();
    return 0;
}

}  // namespace

// Every failure ends here as one error line and status 1; the files hold
// every frame finished before it, and the exit flushes standard output.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::printf("ERROR: Not enough memory\n");
    } catch (const std::exception& failure) {
        std::printf("ERROR: %s\n", failure.what());
    } catch (...) {
        std::printf("ERROR: Unexpected failure\n");
    }
    return 1;
}
