/*
 * Runs programs and functions in child processes and collects their output and exit status. The
 * blocking calls fork with three pipes, feed and drain them until the child's outputs close, then
 * wait for it and note its peak memory. A running_program writes into files instead, so its owner
 * can go on working, look at the output so far and send signals. Its status is collected once, by
 * running() or finish(), and kept from then on.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace test_support {
namespace {

// `NAME=value` sets a variable and a bare `NAME` removes it. The first equals sign splits, so
// `A=b=c` gives A the value `b=c`.
void apply_environment(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        const auto equals = entry.find('=');
        if (equals == std::string::npos) {
            unsetenv(entry.c_str());
        } else {
            setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
    }
}

// In the child, before it runs what it is for: its standard streams, folder,
// limits and environment.
void prepare_child(const run_options& options, int in_fd, int out_fd, int err_fd) {
    // Copies made by dup2 do not inherit close-on-exec, so these three survive execv while the
    // descriptors they came from close there.
    dup2(in_fd, STDIN_FILENO);
    dup2(out_fd, STDOUT_FILENO);
    dup2(err_fd, STDERR_FILENO);
    // The folder changes before execv, so a relative program path is looked up from options.cwd.
    // Status 126 tells a failed setup from 127, a program that could not be started.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    if (options.address_space_limit != 0) {
        const rlimit limit{options.address_space_limit, options.address_space_limit};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    if (options.file_size_limit != 0) {
        const rlimit limit{options.file_size_limit, options.file_size_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    apply_environment(options.environment);
}

[[noreturn]] void exec_child(const std::string& program, const std::vector<std::string>& args,
                             const run_options& options, int in_fd, int out_fd, int err_fd) {
    prepare_child(options, in_fd, out_fd, err_fd);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
    // and flush a second time.
    _exit(127);
}

// Reads both pipes until both close and writes the input meanwhile, so that
// a chatty child never blocks on a full pipe.
void pump(int in_fd, const std::string& input, int out_fd, int err_fd, run_result& result) {
    std::size_t written = 0;
    if (input.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    char buffer[65536];
    while (out_fd >= 0 || err_fd >= 0) {
        // poll ignores a negative descriptor and clears its revents, so a stream closed and set to
        // -1 can keep its slot.
        pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            int& fd = i == 0 ? out_fd : err_fd;
            if (got <= 0) {
                close(fd);
                fd = -1;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
            }
        }
        if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t put = write(in_fd, input.data() + written, input.size() - written);
            if (put > 0) written += static_cast<std::size_t>(put);
            // A child that stops reading its input is no error: the rest is dropped and its output
            // is still collected.
            if (put <= 0 || written == input.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
    }
    if (in_fd >= 0) close(in_fd);
}

void set_status(run_result& result, int wait_status) {
    // As in a shell, SIGKILL, number 9, gives 137.
    if (WIFSIGNALED(wait_status)) {
        result.signalled = true;
        result.status = 128 + WTERMSIG(wait_status);
    } else {
        result.status = WEXITSTATUS(wait_status);
    }
}

std::string read_text(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}

// Forks a child that runs `start(in_fd, out_fd, err_fd)` and never returns;
// feeds it the input, catches what it writes, waits for its end.
template <typename Start>
run_result run_child(const run_options& options, const Start& start) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Whatever this process still holds in its buffers must not come out
    // of a child that writes through the same streams.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) start(in_pipe[0], out_pipe[1], err_pipe[1]);

    // The parent must give up its copies of the child's ends: with a write end still open here,
    // pump would never see the end of the output.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    // Makes a write to a child that has closed its input fail with EPIPE, which pump handles,
    // instead of ending this process. It stays set after the call.
    signal(SIGPIPE, SIG_IGN);
    run_result result;
    pump(in_pipe[1], options.input, out_pipe[0], err_pipe[0], result);

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) throw std::runtime_error("wait4 failed");
    }
    result.peak_memory_kb = usage.ru_maxrss;
    set_status(result, status);
    return result;
}

}  // namespace

run_result run_program(const std::string& program, const std::vector<std::string>& args, const run_options& options) {
    return run_child(
        options, [&](int in_fd, int out_fd, int err_fd) { exec_child(program, args, options, in_fd, out_fd, err_fd); });
}

// The body works on a copy of this process's memory, so only its output, status and peak memory
// come back. The status keeps its low 8 bits: 256 arrives as 0.
run_result run_in_child(const std::function<int()>& body, const run_options& options) {
    return run_child(options, [&](int in_fd, int out_fd, int err_fd) {
        prepare_child(options, in_fd, out_fd, err_fd);
        // Library code has no main to ignore it: a write past the limit
        // fails with EFBIG instead of ending the child.
        if (options.file_size_limit != 0) signal(SIGXFSZ, SIG_IGN);
        int status = 125;
        try {
            status = body();
        } catch (...) {
            // Nothing may leave the child but its status.
        }
        // _exit does not flush stdio, so what the body printed has to go out first.
        std::fflush(nullptr);
        _exit(status);
    });
}

running_program::running_program(const std::string& program, const std::vector<std::string>& args,
                                 const run_options& options) {
    const int in_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out_fd = open((files_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err_fd = open((files_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) throw std::runtime_error("cannot open the output files");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) exec_child(program, args, options, in_fd, out_fd, err_fd);
    close(in_fd);
    close(out_fd);
    close(err_fd);
}

running_program::~running_program() {
    if (!ended_) finish(std::chrono::milliseconds(0));
}

void running_program::reap(int wait_status) {
    ended_ = true;
    set_status(result_, wait_status);
    result_.out = out();
    result_.err = read_text(files_ / "err");
}

// Also collects the status and output when it finds that the program has ended; WNOHANG makes
// waitpid return 0 while it runs.
bool running_program::running() {
    if (ended_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) reap(status);
    return !ended_;
}

std::string running_program::out() const { return read_text(files_ / "out"); }

// Reads the list Linux keeps for the program's main thread; 0 means no child or no such list.
pid_t running_program::first_child() const {
    const std::string pid = std::to_string(pid_);
    std::ifstream children("/proc/" + pid + "/task/" + pid + "/children");
    pid_t child = 0;
    children >> child;
    return child;
}

// Arguments for strace, without its own path: with `write` and 5000, a write by the program or its
// children is held up 5 ms on entry. The trace itself is thrown away.
std::vector<std::string> traced_with_delay(const std::string& program, const std::vector<std::string>& args,
                                           const std::string& system_call, int delay_microseconds) {
    std::vector<std::string> traced = {
        "-f",   "-qq",
        "-o",   "/dev/null",
        "-e",   "trace=" + system_call,
        "-e",   "inject=" + system_call + ":delay_enter=" + std::to_string(delay_microseconds),
        program};
    traced.insert(traced.end(), args.begin(), args.end());
    return traced;
}

// After reaping, the number may belong to another process, so nothing is sent.
void running_program::send(int signal_number) const {
    if (!ended_) kill(pid_, signal_number);
}

// Checks about every 10 ms until the timeout, then kills. running() comes first in the condition,
// so even a timeout of 0 notices a program that has already ended. A second call returns the
// stored result.
run_result running_program::finish(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended_) {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        reap(status);
    }
    return result_;
}

}  // namespace test_support
