#pragma once
// Runs a built program as a user would: its own process, a working folder,
// standard output and error captured, the exit status returned.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace test_support {

struct run_result {
    int status = -1;          // exit status, or 128 + signal number
    bool signalled = false;   // ended by a signal (a crash)
    long peak_memory_kb = 0;  // the largest resident set the program reached (not running_program)
    std::string out;
    std::string err;
};

struct run_options {
    std::filesystem::path cwd;              // empty: the test's own
    std::vector<std::string> environment;   // "NAME=value" entries set, "NAME" alone unset
    std::string input;                      // fed to standard input (not running_program)
    std::uint64_t address_space_limit = 0;  // bytes the child may map (RLIMIT_AS); 0: no limit
    // Bytes a file of the child may grow to (RLIMIT_FSIZE), 0 for no limit. A
    // program meets it as under `ulimit -f`, SIGXFSZ at its default; code
    // run by run_in_child has the signal ignored.
    std::uint64_t file_size_limit = 0;
};

run_result run_program(const std::string& program, const std::vector<std::string>& args,
                       const run_options& options = {});

// Runs `body` in a child of this process (a fork, no exec), so that code
// which may end the process, or must meet a limit, runs as in a program of
// its own. The exit status is what `body` returns (125 when it throws).
run_result run_in_child(const std::function<int()>& body, const run_options& options = {});

// A program started in the background, to interact with while it runs.
// Standard input is empty; standard output and error go to files, so the
// program never waits for the test to read them.
class running_program {
public:
    running_program(const std::string& program, const std::vector<std::string>& args, const run_options& options = {});
    // A program still running is killed.
    ~running_program();
    running_program(const running_program&) = delete;
    running_program& operator=(const running_program&) = delete;

    // Whether it has not ended yet.
    bool running();
    // What it has written to standard output so far.
    std::string out() const;
    // Sends it a signal, as a user's kill or Ctrl-C does.
    void send(int signal_number) const;
    // Its process id, for what it starts in turn (a traced program).
    pid_t pid() const { return pid_; }
    // The first process it has started, or 0 when there is none.
    pid_t first_child() const;
    // Waits for the end; a program still running after `timeout` is killed
    // and reported as signalled.
    run_result finish(std::chrono::milliseconds timeout);

private:
    void reap(int wait_status);

    scratch_dir files_;
    pid_t pid_ = -1;
    bool ended_ = false;
    run_result result_;
};

// Runs `program` under strace, held for `delay_microseconds` inside every
// call of `system_call`, so that a test can send a signal at that moment.
// first_child() of the result is the program.
std::vector<std::string> traced_with_delay(const std::string& program, const std::vector<std::string>& args,
                                           const std::string& system_call, int delay_microseconds);

}  // namespace test_support
