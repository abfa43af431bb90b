/*
 * Serves byte ranges of a file out of one stretch of it held in memory. The constructor opens the
 * file and fixes its size once, `read` tests a request against that size and refills the window
 * when the request is not wholly inside it, and `read_fully` fetches the bytes from disk. The
 * window and its start are the state that calls share: they must change together, and two threads
 * cannot use one reader without a lock.
 */
#include "common/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace common {
namespace {

constexpr std::uint64_t window_size = 1 << 18;

}  // namespace

file_reader::file_reader(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) {
        // `errno` is read straight after the failed open, before another call can change it. A
        // failure other than ENOENT, such as a refused permission, leaves both `missing_` and
        // `size_` unset, so `checkable` answers false.
        missing_ = errno == ENOENT;
        return;
    }
    struct stat info {};
    // The size is taken here and not asked for again, so bytes appended later stay out of reach.
    // Without a size, `size()` gives 0 and `read` refuses a request for one byte or more before it
    // gets to the descriptor.
    if (fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) size_ = static_cast<std::uint64_t>(info.st_size);
}

file_reader::~file_reader() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::span<const std::uint8_t>> file_reader::read(std::uint64_t offset, std::size_t count) {
    // The second test subtracts because `offset + count` could wrap round; the first test keeps
    // the subtraction from going below zero. With a size of 100, an offset of 90 and a count of
    // 20, 20 is more than the 10 left, and nothing is returned.
    if (offset > size() || count > size() - offset) return std::nullopt;
    if (offset < window_start_ || offset + count > window_start_ + window_.size()) {
        // Walks go forwards (a tape's blocks) or backwards (records counted
        // from the end): the window starts where a forward step lands and
        // ends where a backward step does.
        const bool forward = offset >= window_start_ + window_.size();
        const std::uint64_t start =
            forward ? offset : (offset + count > window_size ? offset + count - window_size : 0);
        // The end stays within the file because `read_fully` treats reaching the end of the file
        // as a failure.
        const std::uint64_t end = std::min<std::uint64_t>(size(), std::max(start + window_size, offset + count));
        window_.resize(static_cast<std::size_t>(end - start));
        window_start_ = start;
        if (!read_fully(window_.data(), window_.size(), start)) {
            // A failed fill may have written part of the buffer; emptied, it cannot pass for file
            // contents at the next call.
            window_.clear();
            return std::nullopt;
        }
    }
    return std::span<const std::uint8_t>(window_).subspan(static_cast<std::size_t>(offset - window_start_), count);
}

bool file_reader::read_fully(std::uint8_t* into, std::size_t count, std::uint64_t offset) const {
    std::size_t got = 0;
    while (got < count) {
        // `pread` may deliver fewer bytes than asked, so the loop goes on from `got`. It takes its
        // own offset and leaves the descriptor's position alone.
        const ssize_t n = pread(fd_, into + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before `count` bytes, for instance because it was shortened
        // after opening; going on would loop for ever.
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace common
