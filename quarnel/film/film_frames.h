#pragma once
// A film's pictures as the frames of a run: a thread of its own decodes the
// film and runs its pictures through the filter graph, a few pictures
// ahead of the encoder's workers, which reduce them as they would PNG
// files. Frame i of the run is the film's picture i, named as the PNG file
// of it would be ("%08d.png" of i + 1). A film that breaks off gives a
// failed frame after its last picture, saying where it stopped.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "quarnel/command_line.h"
#include "quarnel/film/film_decoder.h"
#include "quarnel/film_module.h"

namespace quarnel {

class film_frames : public film_input {
public:
    // Opens the film and decodes its first picture on this thread (throws
    // `error` when it cannot), then starts the decoding thread.
    // `interrupted` stops the decoding as well.
    film_frames(const film_command_line& command, const std::atomic<bool>& interrupted);
    ~film_frames() override;
    film_frames(const film_frames&) = delete;
    film_frames& operator=(const film_frames&) = delete;

    std::optional<prepared_frame> prepare(std::int64_t index, const std::atomic<bool>& stop) override;

    std::optional<std::int64_t> estimated_frames() const override { return estimated_; }
    std::string damage_report() override;

private:
    void decode() noexcept;
    void stop_decoding() noexcept;
    std::optional<prepared_frame> failed_frame(std::int64_t index);

    const std::string film_;
    const command_line line_;
    const std::atomic<bool>& interrupted_;
    std::atomic<bool> stopping_{false};
    film_decoder decoder_;
    const std::optional<std::int64_t> estimated_;

    // Shared with the decoding thread, under `mutex_`.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<av_frame_ptr> pictures_;  // picture first_index_ + i; empty once taken
    std::int64_t first_index_ = 0;
    bool ended_ = false;
    std::string break_reason_;    // set when the film broke off
    std::exception_ptr failure_;  // the decoding's own failure
    std::thread thread_;
};

}  // namespace quarnel
