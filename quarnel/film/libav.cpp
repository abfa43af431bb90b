/*
 * Wraps FFmpeg's allocations so that a null result becomes std::bad_alloc, and replaces the
 * libraries' log output with one remembered line. The callback stores that line under a mutex, as
 * the libraries may log from several threads. The line stays until it is forgotten, so it must be
 * cleared before work whose own first error is wanted.
 */
#include "quarnel/film/libav.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <new>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace quarnel {
namespace {

std::mutex log_mutex;
// The first error line since the last forget_av_log_errors(): the cause,
// where the lines after it tell what failed in turn.
std::string last_error;  // under log_mutex

extern "C" void keep_last_error(void* /*context*/, int level, const char* format, va_list arguments) {
    // FFmpeg's levels fall as they get graver, so errors, fatal and panic messages pass and
    // warnings are dropped.
    if (level > AV_LOG_ERROR) return;
    char line[512];
    // A longer message is cut to 511 characters and still ends in a zero.
    std::vsnprintf(line, sizeof line, format, arguments);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.empty()) return;
    const std::lock_guard lock(log_mutex);
    if (last_error.empty()) last_error = text;
}

}  // namespace

av_frame_ptr new_av_frame() {
    av_frame_ptr frame(av_frame_alloc());
    if (!frame) throw std::bad_alloc();
    return frame;
}

av_packet_ptr new_av_packet() {
    av_packet_ptr packet(av_packet_alloc());
    if (!packet) throw std::bad_alloc();
    return packet;
}

std::string av_reason(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void keep_av_log_quiet() { av_log_set_callback(keep_last_error); }

std::string first_av_log_error() {
    const std::lock_guard lock(log_mutex);
    return last_error;
}

void forget_av_log_errors() {
    const std::lock_guard lock(log_mutex);
    last_error.clear();
}

}  // namespace quarnel
