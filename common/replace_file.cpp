#include "common/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "common/unique_file.h"

namespace common {
namespace {

std::atomic<unsigned> temporary_count{0};

// A new file beside `path`, hidden and named after it. O_EXCL never opens
// someone else's file; the mode lets the umask decide as for any new file.
unique_file create_temporary(const std::filesystem::path& path, std::filesystem::path& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path.parent_path() / ("." + path.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                                          std::to_string(temporary_count++));
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            unique_file file(fdopen(fd, "wb"));
            if (!file) {
                const int error = errno;
                close(fd);
                unlink(temporary.c_str());
                errno = error;
            }
            return file;
        }
        if (errno != EEXIST) break;
    }
    return nullptr;
}

// A failed write that set no errno was still a failure of the device.
std::string cannot_write(const std::filesystem::path& path, int error) {
    return "cannot write " + path.string() + ": " + std::strerror(error != 0 ? error : EIO);
}

}  // namespace

std::string replace_file(const std::filesystem::path& path, const std::function<bool(std::FILE*)>& write) {
    std::filesystem::path temporary;
    unique_file file = create_temporary(path, temporary);
    if (!file) return cannot_write(path, errno);
    errno = 0;
    const bool written = write(file.get()) && flush_checked(file.get());
    int error = errno;
    const bool closed = close_checked(file);
    if (written && !closed) error = errno;
    // The rename swaps in the whole new file at once; until then the old
    // one stands untouched.
    if (written && closed && std::rename(temporary.c_str(), path.c_str()) == 0) return {};
    if (written && closed) error = errno;
    std::remove(temporary.c_str());
    return cannot_write(path, error);
}

std::string replace_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return replace_file(path, [bytes](std::FILE* file) { return write_bytes(file, bytes); });
}

}  // namespace common
