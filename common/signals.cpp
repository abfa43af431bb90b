#include "common/signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>
#include <utility>

namespace common {
namespace {

std::recursive_mutex& write_in_progress() {
    static std::recursive_mutex mutex;
    return mutex;
}

// Set once an interrupt has come: the run goes no further than the end of
// the write in progress.
std::atomic<bool> interrupted{false};

// whole_writes open in this thread, the nested ones counted.
thread_local int open_writes = 0;

// The thread that waits for the signals, and whether the process is ending
// by itself: a run that ends leaves no thread behind it (memory checkers
// count a thread still waiting at the end as lost memory).
std::thread* watcher = nullptr;
std::atomic<bool> stopping{false};

void stop_watching() {
    // An interrupt already taken ends the process from that thread.
    if (interrupted) return;
    stopping = true;
    // One of the signals it waits for, sent to it alone.
    pthread_kill(watcher->native_handle(), SIGHUP);
    watcher->join();
    delete watcher;
    watcher = nullptr;
}

sigset_t interrupt_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal_number);
    return signals;
}

}  // namespace

void ignore_size_limit_signal() { std::signal(SIGXFSZ, SIG_IGN); }

whole_write::whole_write() : lock_(write_in_progress()) { ++open_writes; }

whole_write::~whole_write() {
    lock_.unlock();
    // The waiting thread ends the process now; no new work is begun. A
    // failure on its way out still gets to say what it was.
    if (--open_writes == 0 && interrupted && std::uncaught_exceptions() == 0) {
        for (;;) pause();
    }
}

void end_run_on_interrupt(std::function<void(int signal_number)> last_words) {
    const sigset_t signals = interrupt_signals();
    // Threads inherit the mask: the signals reach only the waiting thread,
    // never a write half done.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    watcher = new std::thread([signals, last_words = std::move(last_words)] {
        int signal_number = 0;
        while (sigwait(&signals, &signal_number) != 0) {}
        if (stopping) return;
        interrupted = true;
        const std::lock_guard<std::recursive_mutex> lock(write_in_progress());
        last_words(signal_number);
        std::fflush(stdout);
        std::fflush(stderr);
        // Not exit(): the other threads are still running, and the
        // objects they use must not be destroyed under them.
        _exit(1);
    });
    std::atexit(stop_watching);
}

}  // namespace common
