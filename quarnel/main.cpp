// quarnel: numbered PNG frames, or a film, in; a ZX Spectrum video stream out.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "common/messages.h"
#include "common/signals.h"
#include "common/version.h"
#include "quarnel/command_line.h"
#include "quarnel/error.h"
#include "quarnel/film_module.h"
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

constexpr const char* film_usage_text = "--video FILE [--filter GRAPH] [equ|- [frm|- [shr|- [col|- avg|- [y-size]]]]]";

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
    const char* signal_name = strsignal(interrupting_signal);
    if (!last_written)
        return quarnel::error(common::message(common::message_id::quarnel_interrupted_before, {signal_name}));
    return quarnel::error(
        common::message(common::message_id::quarnel_interrupted_after, {signal_name, last_written->data()}));
}

// A film's progress on a terminal: frames done of the film's estimated
// count and frames a second, one line rewritten in place a few times a
// second. Nothing when standard output is not a terminal.
class film_progress {
public:
    film_progress(std::string film, std::optional<std::int64_t> estimated)
        : film_(std::move(film)), estimated_(estimated), shown_(isatty(STDOUT_FILENO) == 1) {}
    // Ends the line, also when the run stops with an error line after it.
    ~film_progress() {
        if (shown_ && done_ > 0) std::fputs("\n", stdout);
    }
    film_progress(const film_progress&) = delete;
    film_progress& operator=(const film_progress&) = delete;

    void frame_done() {
        ++done_;
        if (shown_ && clock::now() >= next_update_) show();
    }
    void finish() {
        if (shown_ && done_ > 0) show();
    }

private:
    using clock = std::chrono::steady_clock;
    static constexpr auto update_interval = std::chrono::milliseconds(250);

    void show() {
        const double seconds = std::chrono::duration<double>(clock::now() - start_).count();
        const double rate = seconds > 0 ? static_cast<double>(done_) / seconds : 0;
        char rate_text[32];
        std::snprintf(rate_text, sizeof rate_text, "%.1f", rate);
        const std::string done = std::to_string(done_);
        const std::string line = estimated_
                                     ? common::message(common::message_id::film_progress_of_about,
                                                       {film_, done, std::to_string(*estimated_), rate_text})
                                     : common::message(common::message_id::film_progress, {film_, done, rate_text});
        // The line is rewritten in place: back to its start, then cleared
        // past its end.
        std::printf("\r%s\033[K", line.c_str());
        std::fflush(stdout);
        next_update_ = clock::now() + update_interval;
    }

    const std::string film_;
    const std::optional<std::int64_t> estimated_;
    const bool shown_;
    std::int64_t done_ = 0;
    const clock::time_point start_ = clock::now();
    clock::time_point next_update_ = start_;
};

// Finishes and appends every frame of `frames` in order. With
// `frame_lines`, each frame prints its progress line (the PNG route);
// `progress` counts them on a terminal (the film route).
void encode_frames(quarnel::frame_source& frames, const quarnel::command_line& line, quarnel::stream_files& output,
                   bool frame_lines, film_progress* progress) {
    std::unique_ptr<quarnel::interframe_state> history(new (std::nothrow) quarnel::interframe_state);
    if (!history) throw quarnel::error(common::message(common::message_id::quarnel_no_memory_for_transformation));
    quarnel::name_block last_written{};
    bool written = false;
    while (std::optional<quarnel::prepared_frame> frame = frames.next()) {
        if (interrupted) break;
        if (frame_lines) {
            std::fputs(frame->warnings.c_str(), stderr);
            std::fputs(frame->progress.c_str(), stdout);
        }
        const quarnel::finished_frame finished = quarnel::finish_frame(*frame, line, *history);
        if (frame_lines) std::fputs(finished.progress.c_str(), stdout);
        output.append_frame(finished.bin_record, finished.tap_record);
        if (frame_lines) std::fputs(quarnel::frame_done(*frame).c_str(), stdout);
        if (progress) progress->frame_done();
        last_written = frame->name;
        written = true;
    }
    if (interrupted) throw interruption(written ? &last_written : nullptr);
}

// Refuses files out of step, then opens both for appending.
void open_stream_files(quarnel::stream_files& output) {
    output.claim();
    quarnel::check_stream_files(quarnel::stream_bin_name, quarnel::stream_tap_name);
    output.open();
}

// `quarnel --video FILE ...`: the film is opened and its first picture
// decoded before the stream files are looked at, so that a file that is no
// film leaves them untouched.
int run_film(int argc, char** argv) {
    quarnel::film_command_line command;
    try {
        command = quarnel::parse_film_command_line(argc, argv);
    } catch (const quarnel::error&) {
        std::printf("Usage: %s %s\n", argv[0], film_usage_text);
        throw;
    }
    const unsigned workers = quarnel::worker_count(std::getenv("QUARNEL_THREADS"));
    catch_interrupts();
    const quarnel::film_module reader;
    const std::unique_ptr<quarnel::film_input> film = reader.open(command, interrupted);
    quarnel::stream_files output;
    open_stream_files(output);
    quarnel::frame_source frames(*film, workers, interrupted);
    {
        film_progress progress(command.film, film->estimated_frames());
        encode_frames(frames, command.line, output, false, &progress);
        progress.finish();
    }
    const std::string damage = film->damage_report();
    if (!damage.empty())
        std::fprintf(stderr, "%s\n", common::message(common::message_id::quarnel_note, {damage}).c_str());
    output.close();
    return 0;
}

int run(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("quarnel %s\n", common::project_version);
        return 0;
    }
    if (quarnel::names_a_film(argc, argv)) return run_film(argc, argv);
    if (argc <= 2) {
        std::printf("Usage: %s %s\n", argc > 0 ? argv[0] : "quarnel", usage_text);
        throw quarnel::error(common::message(common::message_id::not_enough_arguments));
    }
    const unsigned workers = quarnel::worker_count(std::getenv("QUARNEL_THREADS"));
    catch_interrupts();
    quarnel::stream_files output;
    open_stream_files(output);
    const quarnel::command_line line = quarnel::parse_command_line(argc, argv);

    quarnel::numbered_frames numbered(line);
    quarnel::frame_source frames(numbered, workers, interrupted);
    encode_frames(frames, line, output, true, nullptr);
    output.close();
    return 0;
}

// Every failure's one line, on standard output with the progress.
void print_error_line(std::string_view reason) {
    std::printf("%s\n", common::message(common::message_id::error_line, {reason}).c_str());
}

}  // namespace

// Every failure ends here as one error line and status 1; the files hold
// every frame finished before it, and the exit flushes standard output.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        print_error_line(common::message_text(common::message_id::no_memory));
    } catch (const std::exception& failure) {
        print_error_line(failure.what());
    } catch (...) {
        print_error_line(common::message_text(common::message_id::unexpected_failure));
    }
    return 1;
}
