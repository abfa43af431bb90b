#pragma once
// The frames of a run, prepared ahead on worker threads and handed out in
// frame order. They come from a `frame_input`: the numbered PNG files of a
// range, or a film's pictures. Workers run at most a few frames ahead of the frame being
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

// Where the frames of a run come from.
class frame_input {
public:
    virtual ~frame_input() = default;

    // Frame `index` (0 for the first) prepared, or nothing when the input
    // ends before it. Called on the workers, several frames at a time, each
    // index once and the indexes claimed in order; a frame that fails comes
    // with its failure. `stop` set means the result will not be used: the
    // call may give up early (with a failed frame, or nothing).
    virtual std::optional<prepared_frame> prepare(std::int64_t index, const std::atomic<bool>& stop) = 0;

    // How many frames there are at most, where that is known before they
    // are read: no more workers are started than there are frames.
    virtual std::optional<std::int64_t> frame_count() const { return std::nullopt; }
};

// The files "%08d.png" of the frame numbers first to last.
class numbered_frames : public frame_input {
public:
    explicit numbered_frames(const command_line& line);
    std::optional<prepared_frame> prepare(std::int64_t index, const std::atomic<bool>& stop) override;
    std::optional<std::int64_t> frame_count() const override { return count_; }

private:
    const command_line line_;
    const std::int64_t count_;
};

class frame_source {
public:
    // `interrupted` is the run's interrupt flag: it stops the wait for a
    // frame, and a serial run's decoding. `input` outlives the source.
    frame_source(frame_input& input, unsigned workers, const std::atomic<bool>& interrupted);
    ~frame_source();
    frame_source(const frame_source&) = delete;
    frame_source& operator=(const frame_source&) = delete;

    // The next frame of the range; nothing after the last, or when
    // `interrupted` is set while waiting.
    std::optional<prepared_frame> next();

private:
    void work();
    void stop_workers() noexcept;

    frame_input& input_;
    const std::atomic<bool>& interrupted_;
    std::int64_t next_to_hand_out_ = 0;

    // Shared with the workers, under `mutex_`.
    std::mutex mutex_;
    std::condition_variable claimable_;  // a worker may take the next frame
    std::condition_variable prepared_;   // a frame is ready
    std::int64_t next_to_claim_ = 0;
    std::int64_t end_;                                   // the first index the input has no frame for, as far as known
    std::vector<std::optional<prepared_frame>> window_;  // frame i in slot i % size
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> workers_;
};

}  // namespace quarnel
