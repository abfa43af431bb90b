/*
 * Writes bytes through stdio or straight to a descriptor and reports failure as false instead of
 * throwing. append_whole ties the rest together: it empties the stream's buffer, takes a
 * file_lock, notes the size, writes with write_all, and on failure goes back to that size with
 * cut_back.
 */
#include "common/unique_file.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace common {

unique_file open_file(const char* name, const char* mode) { return unique_file(std::fopen(name, mode)); }

bool write_bytes(std::FILE* file, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return true;
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool flush_checked(std::FILE* file) {
    const bool flushed = std::fflush(file) == 0;
    // The stream's error flag stays set after an earlier failed write, so a flush that succeeds
    // now does not hide it.
    return flushed && !std::ferror(file);
}

bool close_checked(unique_file& file) {
    if (!file) return true;
    // Read before fclose, after which the stream may not be touched; release() keeps the deleter
    // from closing it twice.
    const bool clean = !std::ferror(file.get());
    const bool closed = std::fclose(file.release()) == 0;
    return clean && closed;
}

std::int64_t file_size(std::FILE* file) {
    struct stat info {};
    return fstat(fileno(file), &info) == 0 ? info.st_size : -1;
}

void cut_back(std::FILE* file, std::int64_t size) {
    const bool cut = size >= 0 && ftruncate(fileno(file), size) == 0;
    static_cast<void>(cut);
    std::clearerr(file);
}

bool write_all(int descriptor, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write that takes nothing sets no errno, so one is supplied for the caller to
            // report.
            if (written == 0) errno = ENOSPC;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool append_whole(std::FILE* file, std::span<const std::uint8_t> bytes) {
    // The record bypasses the stream's buffer, so bytes still waiting there must go out first to
    // stay ahead of it.
    if (std::fflush(file) != 0) return false;
    const int descriptor = fileno(file);
    if (descriptor < 0) {
        const std::int64_t size = file_size(file);
        if (write_bytes(file, bytes) && flush_checked(file)) return true;
        const int error = errno;
        cut_back(file, size);
        errno = error;
        return false;
    }
    const file_lock lock(descriptor);
    // Taken under the lock: what another run appended before is kept.
    const std::int64_t size = file_size(file);
    if (write_all(descriptor, bytes)) return true;
    // Cutting back can overwrite errno. The lock is still held here, so a run waiting for it
    // appends only after the cut.
    const int error = errno;
    cut_back(file, size);
    errno = error;
    return false;
}

file_lock::file_lock(int descriptor) {
    int result = 0;
    while ((result = ::flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {}
    // Stays -1 when locking failed, and the destructor then unlocks nothing.
    if (result == 0) descriptor_ = descriptor;
}

file_lock::file_lock(int descriptor, std::try_to_lock_t) {
    int result = 0;
    while ((result = ::flock(descriptor, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    if (result == 0) descriptor_ = descriptor;
    busy_ = result != 0 && errno == EWOULDBLOCK;
}

file_lock::~file_lock() {
    if (descriptor_ >= 0) ::flock(descriptor_, LOCK_UN);
}

}  // namespace common
