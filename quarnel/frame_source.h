#pragma once
// The frames of a run, prepared ahead on worker threads and handed out in
// frame order. Workers run at most a few frames ahead of the frame being
// finished, so memory stays bounded by the frames in flight; a frame that
// fails is handed out like any other, at its turn, however far the workers
// had got, and whatever they prepared after it is dropped unseen. With one
// worker no thread is started: each frame is prepared when it is asked for.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "quarnel/command_line.h"
#include "quarnel/frame_encoder.h"

namespace quarnel {

// The processors this process may run on (its affinity mask), at least 1.
unsigned available_processors();

// The worker count for a run: `setting` is the QUARNEL_THREADS variable
// (null when unset), a whole number from 1 to 1024; unset or empty, one
// worker per available processor. Throws `error` for any other setting.
unsigned worker_count(const char* setting);

class frame_source {
public:
    // `interrupted` is the run's interrupt flag: it stops the wait for a
    // frame, and a serial run's decoding.
    frame_source(const command_line& line, unsigned workers, const std::atomic<bool>& interrupted);
    ~frame_source();
    frame_source(const frame_source&) = delete;
    frame_source& operator=(const frame_source&) = delete;

    // The next frame of the range; nothing after the last, or when
    // `interrupted` is set while waiting.
    std::optional<prepared_frame> next();

private:
    void work();
    void stop_workers() noexcept;
    std::int32_t frame_number(std::int64_t index) const;

    const command_line line_;
    const std::atomic<bool>& interrupted_;
    const std::int64_t frame_count_;
    std::int64_t next_to_hand_out_ = 0;

    // Shared with the workers, under `mutex_`.
    std::mutex mutex_;
    std::condition_variable claimable_;  // a worker may take the next frame
    std::condition_variable prepared_;   // a frame is ready
    std::int64_t next_to_claim_ = 0;
    std::vector<std::optional<prepared_frame>> window_;  // frame i in slot i % size
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> workers_;
};

}  // namespace quarnel
