#include "quarnel/frame_source.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "common/messages.h"
#include "common/number.h"
#include "quarnel/error.h"

namespace quarnel {
namespace {

constexpr unsigned max_workers = 1024;

// Two frames per worker keep every worker busy while the frame in turn is
// finished and written, without holding more than a few frames' tables.
constexpr unsigned frames_per_worker = 2;

// How often a wait for a frame looks at the interrupt flag, which a signal
// handler cannot announce through the condition variable.
constexpr auto interrupt_poll = std::chrono::milliseconds(50);

}  // namespace

unsigned available_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}

unsigned worker_count(const char* setting) {
    if (!setting || *setting == '\0') return available_processors();
    const std::optional<long> value = common::read_number_in_range(setting, 1, max_workers);
    if (!value) {
        throw error(
            common::message(common::message_id::quarnel_bad_thread_count, {std::to_string(max_workers), setting}));
    }
    return static_cast<unsigned>(*value);
}

numbered_frames::numbered_frames(const command_line& line)
    : line_(line), count_(line.last < line.first ? 0 : std::int64_t{line.last} - line.first + 1) {}

std::optional<prepared_frame> numbered_frames::prepare(std::int64_t index, const std::atomic<bool>& stop) {
    if (index >= count_) return std::nullopt;
    return prepare_frame(static_cast<std::int32_t>(line_.first + index), line_, &stop);
}

frame_source::frame_source(frame_input& input, unsigned workers, const std::atomic<bool>& interrupted)
    : input_(input),
      interrupted_(interrupted),
      end_(input.frame_count().value_or(std::numeric_limits<std::int64_t>::max())) {
    workers = static_cast<unsigned>(std::min<std::int64_t>(workers, end_));
    if (workers <= 1) return;
    window_.resize(std::size_t{workers} * frames_per_worker);
    try {
        for (unsigned i = 0; i < workers; ++i) workers_.emplace_back(&frame_source::work, this);
    } catch (const std::system_error& e) {
        stop_workers();
        throw error(common::message(common::message_id::quarnel_cannot_start_workers, {e.what()}));
    }
}

frame_source::~frame_source() { stop_workers(); }

void frame_source::stop_workers() noexcept {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    claimable_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

std::optional<prepared_frame> frame_source::next() {
    if (interrupted_) return std::nullopt;
    const std::int64_t index = next_to_hand_out_;
    if (workers_.empty()) {
        if (index >= end_) return std::nullopt;
        std::optional<prepared_frame> frame = input_.prepare(index, interrupted_);
        if (frame) {
            ++next_to_hand_out_;
        } else {
            end_ = index;
        }
        return frame;
    }
    std::optional<prepared_frame>& slot = window_[static_cast<std::size_t>(index) % window_.size()];
    std::unique_lock lock(mutex_);
    while (!slot) {
        if (index >= end_ || interrupted_) return std::nullopt;
        prepared_.wait_for(lock, interrupt_poll);
    }
    std::optional<prepared_frame> frame = std::exchange(slot, std::nullopt);
    ++next_to_hand_out_;
    lock.unlock();
    claimable_.notify_one();
    return frame;
}

// A worker takes the next frame once its slot in the window is free, that
// is once the frame a window earlier has been handed out. An input that
// has no frame at an index ends the run there: no worker claims past it.
void frame_source::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        claimable_.wait(lock, [this] {
            return stopping_ || (next_to_claim_ < end_ &&
                                 next_to_claim_ < next_to_hand_out_ + static_cast<std::int64_t>(window_.size()));
        });
        if (stopping_) return;
        const std::int64_t index = next_to_claim_++;
        lock.unlock();
        std::optional<prepared_frame> frame = input_.prepare(index, stopping_);
        lock.lock();
        if (frame) {
            window_[static_cast<std::size_t>(index) % window_.size()] = std::move(frame);
            prepared_.notify_one();
        } else {
            end_ = std::min(end_, index);
            prepared_.notify_one();
            claimable_.notify_all();
        }
    }
}

}  // namespace quarnel
