#include "scrview/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

std::string cannot_read(int error) { return std::string("cannot read the file: ") + std::strerror(error); }

std::string too_large() {
    return std::string("the file is larger than ") + input_limit_text + ", the most scrview reads";
}

}  // namespace

input_bytes read_input(const std::string& path, std::size_t limit) {
    constexpr std::size_t chunk = std::size_t{1} << 16;
    input_bytes result;
    const descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        result.error = cannot_read(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        result.error = cannot_read(errno);
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.error = cannot_read(EISDIR);
        return result;
    }
    if (S_ISREG(info.st_mode)) {
        if (static_cast<std::uintmax_t>(info.st_size) > limit) {
            result.error = too_large();
            return result;
        }
        result.bytes.reserve(static_cast<std::size_t>(info.st_size) + chunk);
    }
    for (;;) {
        const std::size_t size = result.bytes.size();
        if (size > limit) {
            result.bytes.clear();
            result.error = too_large();
            return result;
        }
        result.bytes.resize(size + chunk);
        const ssize_t got = ::read(file.get(), result.bytes.data() + size, chunk);
        if (got < 0 && errno == EINTR) {
            result.bytes.resize(size);
            continue;
        }
        if (got < 0) {
            const int error = errno;
            result.bytes.clear();
            result.error = cannot_read(error);
            return result;
        }
        result.bytes.resize(size + static_cast<std::size_t>(got));
        if (got == 0) return result;
    }
}

}  // namespace scrview
