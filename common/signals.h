#pragma once
// How the programs meet the signals a user or the system sends them. A
// write that must land whole (a picture appended to a tape, a file renamed
// into place) runs inside a whole_write; SIGINT, SIGTERM and SIGHUP wait
// for it to end and only then end the run, so that no file is left half
// written and no temporary file stays behind.

#include <functional>
#include <mutex>

namespace common {

// Past `ulimit -f` (a quota, a small partition) the system kills a writer
// with SIGXFSZ, half a record written and nothing said. Ignored, the write
// fails with EFBIG ("File too large") and takes the program's own path for
// a failed write.
void ignore_size_limit_signal();

// While one lives, an interrupt waits for it to end. They nest.
class whole_write {
public:
    whole_write();
    ~whole_write();
    whole_write(const whole_write&) = delete;
    whole_write& operator=(const whole_write&) = delete;

private:
    std::unique_lock<std::recursive_mutex> lock_;
};

// Blocks SIGINT, SIGTERM and SIGHUP in this thread and in every thread it
// starts from now on, and waits for them on a thread of its own. When one
// comes: waits until no whole_write is open, calls `last_words` with the
// signal's number (it prints where the run stopped), flushes standard
// output and error and ends the process with status 1. Call once, before
// any other thread starts.
void end_run_on_interrupt(std::function<void(int signal_number)> last_words);

}  // namespace common
