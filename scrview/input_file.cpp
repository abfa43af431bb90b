/*
 * Reads a file, device or pipe into memory in steps of 64 KiB until a read returns nothing. The
 * size the system states lets a regular file that is too large be refused early, while the check
 * inside the loop holds for everything else; descriptor closes the file on each way out.
 */
#include "scrview/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/messages.h"

namespace scrview {
namespace {

class descriptor {
public:
    explicit descriptor(int value) : value_(value) {}
    ~descriptor() {
        if (value_ >= 0) ::close(value_);
    }
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    int get() const { return value_; }

private:
    int value_;
};

common::failure cannot_read(int error) {
    return {common::failure_kind::io, common::message(common::message_id::scrview_cannot_read, {std::strerror(error)})};
}

common::failure too_large() {
    return {common::failure_kind::refused, common::message(common::message_id::scrview_too_large, {input_limit_text})};
}

}  // namespace

common::result<std::vector<std::uint8_t>> read_input(const std::string& path, std::size_t limit) {
    constexpr std::size_t chunk = std::size_t{1} << 16;
    const descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return cannot_read(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return cannot_read(errno);
    if (S_ISDIR(info.st_mode)) return cannot_read(EISDIR);
    std::vector<std::uint8_t> bytes;
    if (S_ISREG(info.st_mode)) {
        if (static_cast<std::uintmax_t>(info.st_size) > limit) return too_large();
        // The extra chunk leaves room for the last read, which finds the end, without moving the
        // data.
        bytes.reserve(static_cast<std::size_t>(info.st_size) + chunk);
    }
    for (;;) {
        const std::size_t size = bytes.size();
        // Catches pipes, devices and files that grow while they are read; the buffer passes the
        // limit by one chunk at most.
        if (size > limit) return too_large();
        bytes.resize(size + chunk);
        const ssize_t got = ::read(file.get(), bytes.data() + size, chunk);
        // An interrupted read brought no bytes, so the chunk added for it is taken off again.
        if (got < 0 && errno == EINTR) {
            bytes.resize(size);
            continue;
        }
        if (got < 0) return cannot_read(errno);
        bytes.resize(size + static_cast<std::size_t>(got));
        if (got == 0) return bytes;
    }
}

}  // namespace scrview
