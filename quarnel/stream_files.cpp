#include "quarnel/stream_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/messages.h"
#include "quarnel/error.h"

namespace quarnel {
namespace {

// Unbuffered, so a frame is on its way to the disk when its write call
// returns and a failed frame leaves nothing behind in a buffer.
common::unique_file unbuffered(common::unique_file file) {
    if (file) std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return file;
}

common::unique_file open_unbuffered(const char* name) { return unbuffered(common::open_file(name, "ab")); }

// The file for appending if it is there; nothing when it is not, or cannot
// be opened (open() then says so).
common::unique_file open_existing(const char* name) {
    const int descriptor = ::open(name, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    common::unique_file file(::fdopen(descriptor, "ab"));
    if (!file) ::close(descriptor);
    return unbuffered(std::move(file));
}

// Held until the file is closed at the end of the run. A file system that
// takes no locks leaves the files unguarded, as before.
void lock_for_the_run(const common::unique_file& file, const char* name) {
    if (!file) return;
    int result = 0;
    while ((result = ::flock(fileno(file.get()), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    if (result != 0 && errno == EWOULDBLOCK) {
        throw error(common::message(common::message_id::quarnel_stream_in_use, {name}));
    }
}

error write_failure(const char* name, int code) {
    return error(common::message(common::message_id::quarnel_cannot_write_stream, {name, std::strerror(code)}));
}

}  // namespace

void stream_files::claim() {
    bin_ = open_existing(stream_bin_name);
    tap_ = open_existing(stream_tap_name);
    lock_for_the_run(bin_, stream_bin_name);
    lock_for_the_run(tap_, stream_tap_name);
}

void stream_files::open() {
    if (!bin_) {
        bin_ = open_unbuffered(stream_bin_name);
        lock_for_the_run(bin_, stream_bin_name);
    }
    if (bin_ && !tap_) {
        tap_ = open_unbuffered(stream_tap_name);
        lock_for_the_run(tap_, stream_tap_name);
    }
    if (!bin_ || !tap_) throw error(common::message(common::message_id::quarnel_cannot_create_outputs));
}

void stream_files::append_frame(std::span<const std::uint8_t> bin_record, std::span<const std::uint8_t> tap_record) {
    const std::int64_t bin_size = common::file_size(bin_.get());
    const std::int64_t tap_size = common::file_size(tap_.get());
    errno = 0;
    if (common::write_bytes(bin_.get(), bin_record) && common::flush_checked(bin_.get())) {
        if (common::write_bytes(tap_.get(), tap_record) && common::flush_checked(tap_.get())) return;
        const int code = errno;
        common::cut_back(tap_.get(), tap_size);
        common::cut_back(bin_.get(), bin_size);
        throw write_failure(stream_tap_name, code);
    }
    const int code = errno;
    common::cut_back(bin_.get(), bin_size);
    throw write_failure(stream_bin_name, code);
}

void stream_files::close() {
    errno = 0;
    if (!common::close_checked(bin_)) throw write_failure(stream_bin_name, errno);
    if (!common::close_checked(tap_)) throw write_failure(stream_tap_name, errno);
}

}  // namespace quarnel
