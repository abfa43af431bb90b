/*
 * Decodes a film on a thread of its own into a short queue, from which prepare() takes pictures
 * and reduces them to frames. The queue, its first index, the end flag, the break reason and the
 * failure are shared under one mutex. One condition variable serves both directions: it tells
 * prepare() of a new picture or the end, and the decoding thread of room in the queue. The
 * reduction runs outside the lock, so callers of prepare() hold each other up only while they take
 * a picture out.
 */
#include "quarnel/film/film_frames.h"

#include <chrono>
#include <new>
#include <system_error>
#include <utility>

#include "common/messages.h"
#include "quarnel/error.h"
#include "quarnel/frame_records.h"

namespace quarnel {
namespace {

// Pictures decoded ahead of the workers: enough to keep them busy while
// the decoder works on a picture that takes long.
constexpr std::size_t pictures_ahead = 4;

// How often a wait looks at the stop flags, which a signal handler cannot
// announce through the condition variable.
constexpr auto stop_poll = std::chrono::milliseconds(50);

// Relaxed order is enough: the flag only asks for a stop, and no other data is read on the
// strength of it.
bool stop_set(const std::atomic<bool>& flag) { return flag.load(std::memory_order_relaxed); }

}  // namespace

// The decoder keeps a reference to stopping_, which is declared before it and so is initialised
// first. The thread starts in the body, when all the members it uses exist.
film_frames::film_frames(const film_command_line& command, const std::atomic<bool>& interrupted)
    : film_(command.film),
      line_(command.line),
      interrupted_(interrupted),
      decoder_(command.film, command.filter, stopping_),
      estimated_(decoder_.estimated_pictures()) {
    try {
        thread_ = std::thread(&film_frames::decode, this);
    } catch (const std::system_error& e) {
        throw error(common::message(common::message_id::film_cannot_start_decoding, {e.what()}));
    }
}

film_frames::~film_frames() { stop_decoding(); }

void film_frames::stop_decoding() noexcept {
    {
        // Under the mutex the flag cannot change between decode()'s test and its wait, where the
        // notification would be missed and a poll interval lost.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The thread uses the other members, so it must be over before they go; destroying a
    // std::thread that is still joinable would also end the process.
    if (thread_.joinable()) thread_.join();
}

void film_frames::decode() noexcept {
    try {
        for (;;) {
            if (stop_set(interrupted_)) stopping_ = true;
            // Decoded without the lock, so that pictures can be taken out meanwhile.
            av_frame_ptr picture = decoder_.next_picture();
            std::unique_lock lock(mutex_);
            if (!picture) {
                // A stop also makes next_picture() give nothing, and that is no break in the film.
                if (!stopping_) break_reason_ = decoder_.break_reason();
                break;
            }
            // Emptied slots behind an untaken picture still count: while picture 8 is waiting at
            // the front, 9 to 11 fill the queue and picture 12 is held here, whether or not 9 to
            // 11 have been taken.
            while (pictures_.size() >= pictures_ahead && !stopping_) {
                changed_.wait_for(lock, stop_poll);
                if (stop_set(interrupted_)) stopping_ = true;
            }
            if (stopping_) break;
            pictures_.push_back(std::move(picture));
            lock.unlock();
            changed_.notify_all();
        }
    } catch (...) {
        const std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
    }
    {
        const std::lock_guard lock(mutex_);
        // Set on every way out, after a stop or a failure too, because prepare() waits for it when
        // its picture never comes.
        ended_ = true;
    }
    changed_.notify_all();
}

// Takes picture `index` out of the queue, so each index can be asked for once; indexes may come
// out of order. Gives nothing when `stop` is set during the wait or when the film has no such
// frame.
std::optional<prepared_frame> film_frames::prepare(std::int64_t index, const std::atomic<bool>& stop) {
    av_frame_ptr picture;
    {
        std::unique_lock lock(mutex_);
        // With first_index_ 8 and three slots, index 10 is there and index 11 is not yet.
        const auto decoded = [&] { return index < first_index_ + static_cast<std::int64_t>(pictures_.size()); };
        while (!decoded() && !ended_) {
            if (stop_set(stop)) return std::nullopt;
            changed_.wait_for(lock, stop_poll);
        }
        if (!decoded()) return failed_frame(index);
        picture = std::move(pictures_[static_cast<std::size_t>(index - first_index_)]);
        // Slots leave only from the front, which keeps index - first_index_ right for the others.
        // If 9 is taken before 8, its empty slot stays until 8 is taken; then both go and
        // first_index_ becomes 10.
        while (!pictures_.empty() && !pictures_.front()) {
            pictures_.pop_front();
            ++first_index_;
        }
    }
    changed_.notify_all();

    prepared_frame frame;
    frame.name = make_name_block(static_cast<std::int32_t>(index + 1));
    try {
        // FFmpeg may pad its rows, so the stride is linesize and not width x 3.
        const rgb_picture rgb{static_cast<std::uint32_t>(picture->width), static_cast<std::uint32_t>(picture->height),
                              picture->data[0], picture->linesize[0]};
        prepare_frame_from(rgb, line_, frame);
    } catch (const error& refusal) {
        frame.tables.reset();
        frame.failure = std::make_exception_ptr(error(common::message(
            common::message_id::film_frame_refused, {film_, std::to_string(index + 1), refusal.what()})));
    } catch (...) {
        frame.tables.reset();
        frame.failure = std::current_exception();
    }
    return frame;
}

// After the film's last picture: nothing when it ended as it should, else
// a frame that fails with the reason, at the turn of the picture that would
// have come next.
std::optional<prepared_frame> film_frames::failed_frame(std::int64_t index) {
    // Called with mutex_ held. After 40 pictures index 40 carries the reason and index 41 gives
    // nothing, so one break does not fail several frames.
    if (index != first_index_ + static_cast<std::int64_t>(pictures_.size())) return std::nullopt;
    std::exception_ptr failure = failure_;
    if (!failure && !break_reason_.empty()) {
        // File names count from 1, so `index` is also the number of the last good picture: index
        // 40 names 00000040.png.
        const std::string kept = index == 0
                                     ? common::message(common::message_id::film_nothing_written)
                                     : common::message(common::message_id::film_stream_ends_with,
                                                       {make_name_block(static_cast<std::int32_t>(index)).data()});
        failure = std::make_exception_ptr(
            error(common::message(common::message_id::film_broken, {film_, break_reason_, kept})));
    }
    if (!failure) return std::nullopt;
    prepared_frame frame;
    frame.name = make_name_block(static_cast<std::int32_t>(index + 1));
    frame.failure = failure;
    return frame;
}

std::string film_frames::damage_report() {
    const std::lock_guard lock(mutex_);
    // Until ended_ is set the decoding thread uses decoder_ without the lock, so its report cannot
    // be read before.
    if (!ended_) return {};
    const std::string report = decoder_.damage_report();
    return report.empty() ? report : film_ + ": " + report;
}

}  // namespace quarnel

// The module's entry point (film_module.h): the input, owned by the caller.
extern "C" quarnel::film_input* quarnel_open_film(const quarnel::film_command_line& command,
                                                  const std::atomic<bool>& interrupted) {
    return new quarnel::film_frames(command, interrupted);
}
