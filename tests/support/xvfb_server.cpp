/*
 * Starts Xvfb as a child process and stops it again. The child writes its display number into a
 * pipe, the parent reads it there under a time limit, and a trial connection confirms that the
 * server answers before the constructor returns. The destructor and a failed start share one stop
 * routine.
 */
#include "tests/support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace test_support {
namespace {

constexpr auto start_timeout = std::chrono::seconds(30);

// Runs in the forked child. Depth 24 at 640 by 480 gives the screen argument "640x480x24". Without
// -noreset the server would reset when its last client leaves, as the trial connection does. _exit
// skips the exit handlers and buffered output copied from the parent.
[[noreturn]] void exec_server(int display_fd, int depth, int width, int height) {
    const int quiet = open("/dev/null", O_RDWR);
    dup2(quiet, STDIN_FILENO);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    const std::string fd = std::to_string(display_fd);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    execl(XVFB_PROGRAM, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
          "-noreset", static_cast<char*>(nullptr));
    _exit(127);
}

// The server writes its display number once it accepts connections.
std::string read_display_number(int fd, pid_t server) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + start_timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, 100);
        if (polled < 0 && errno != EINTR) break;
        if (polled > 0) {
            char buffer[32];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0) break;
            // The number may come in pieces, such as "1" and then "07" with the newline, so it is
            // complete only at the newline.
            number.append(buffer, static_cast<std::size_t>(got));
            if (number.find('\n') != std::string::npos) return number.substr(0, number.find('\n'));
        }
        int status = 0;
        if (waitpid(server, &status, WNOHANG) == server) throw std::runtime_error("Xvfb ended at start-up");
    }
    throw std::runtime_error("Xvfb did not come up");
}

}  // namespace

xvfb_server::xvfb_server(int depth, int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) exec_server(fds[1], depth, width, height);
    // While the parent held a write end, the read could not report end of file when the server
    // dies.
    close(fds[1]);
    std::string number;
    try {
        number = read_display_number(fds[0], pid_);
    } catch (...) {
        close(fds[0]);
        stop();
        throw;
    }
    close(fds[0]);
    display_name_ = ":" + number;
    Display* probe = XOpenDisplay(display_name_.c_str());
    if (!probe) {
        stop();
        throw std::runtime_error("Xvfb on " + display_name_ + " refuses connections");
    }
    XCloseDisplay(probe);
}

xvfb_server::~xvfb_server() { stop(); }

void xvfb_server::stop() {
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    // 0 means still running. After ten seconds SIGKILL, which cannot be caught, lets the blocking
    // wait finish and reap the child.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace test_support
