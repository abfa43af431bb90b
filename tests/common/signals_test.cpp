// Interrupts and whole writes, each run in a child process of its own: an
// interrupt waits for the write under way and then ends the process, and a
// write past the size limit fails as a write rather than killing the
// program, cut back to where the file ended.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/signals.h"
#include "common/unique_file.h"

namespace {

// Runs `body` in a child process, its standard output into a pipe; the
// child's exit status and what it wrote.
struct child_run {
    int status = -1;
    std::string written;
};

child_run run_in_child(const std::function<int(int out)>& body) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        ::_exit(body(pipe_ends[1]));
    }
    ::close(pipe_ends[1]);
    child_run run;
    char buffer[256];
    for (ssize_t got = 0; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) run.written.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR) break;
    }
    ::close(pipe_ends[0]);
    ::waitpid(child, &run.status, 0);
    return run;
}

void say(int out, std::string_view text) {
    if (::write(out, text.data(), text.size()) < 0) ::_exit(100);
}

TEST(Interrupts, WaitForTheWriteUnderWayThenEndTheRunWithStatus1) {
    const child_run run = run_in_child([](int out) {
        common::end_run_on_interrupt(
            [out](int signal_number) { say(out, "stopped by " + std::to_string(signal_number) + "\n"); });
        {
            const common::whole_write whole;
            ::kill(::getpid(), SIGTERM);
            // Long enough for the waiting thread to have ended the process,
            // had it not waited.
            ::usleep(100000);
            say(out, "write ended\n");
        }
        say(out, "went on after the interrupt\n");
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(run.written, "write ended\nstopped by " + std::to_string(SIGTERM) + "\n");
}

TEST(WholeWrites, AnAppendPastTheSizeLimitFailsAndIsCutBack) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "whole-append.bin";
    const child_run run = run_in_child([&path](int out) {
        common::ignore_size_limit_signal();
        const rlimit limit{4096, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        common::unique_file file = common::open_file(path.c_str(), "wb");
        if (!file) return 3;
        if (!common::append_whole(file.get(), std::vector<std::uint8_t>(1000, 1))) return 4;
        const bool appended = common::append_whole(file.get(), std::vector<std::uint8_t>(5000, 2));
        say(out, appended ? "appended" : errno == EFBIG ? "EFBIG" : "errno " + std::to_string(errno));
        return common::close_checked(file) ? 0 : 5;
    });
    ASSERT_TRUE(WIFEXITED(run.status)) << "the size-limit signal ended the child: " << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.written, "EFBIG");
    EXPECT_EQ(std::filesystem::file_size(path), 1000u) << "the failed append is cut back";
}

}  // namespace
