#pragma once
// The C++ library of Debian's emscripten (libc++ 14) has no std::jthread,
// which the colour matching uses for its helper threads. The web build
// includes this ahead of every file: a thread joined when it goes away,
// all the matching asks of it. The page runs one thread, so every helper
// is refused at its start and the caller matches every row itself.

#include <thread>
#include <utility>

#if defined(__EMSCRIPTEN__) && !defined(__cpp_lib_jthread)
namespace std {

class jthread {
public:
    jthread() noexcept = default;
    template <class function>
    explicit jthread(function&& body) : thread_(std::forward<function>(body)) {}
    jthread(jthread&&) noexcept = default;
    jthread& operator=(jthread&& other) noexcept {
        join_if_running();
        thread_ = std::move(other.thread_);
        return *this;
    }
    ~jthread() { join_if_running(); }

private:
    void join_if_running() {
        if (thread_.joinable()) thread_.join();
    }
    std::thread thread_;
};

}  // namespace std
#endif
