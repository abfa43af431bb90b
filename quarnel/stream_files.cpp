#include "quarnel/stream_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quarnel {
namespace {

constexpr const char* bin_name = "stream.bin";
constexpr const char* tap_name = "stream.tap";

common::unique_file open_unbuffered(const char* name) {
    common::unique_file file = common::open_file(name, "ab");
    // Unbuffered, so a frame is on its way to the disk when its write call
    // returns and a failed frame leaves nothing behind in a buffer.
    if (file) std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return file;
}

off_t size_of(std::FILE* file) {
    struct stat info {};
    return fstat(fileno(file), &info) == 0 ? info.st_size : -1;
}

void cut_back(std::FILE* file, off_t size) {
    // Devices such as /dev/full cannot be truncated, but they kept nothing either.
    const bool cut = size >= 0 && ftruncate(fileno(file), size) == 0;
    static_cast<void>(cut);
    std::clearerr(file);
}

std::string write_failure(const char* name, int error) {
    return std::string("Cannot write ") + name + ": " + std::strerror(error);
}

}  // namespace

bool stream_files::open() {
    bin_ = open_unbuffered(bin_name);
    if (bin_) tap_ = open_unbuffered(tap_name);
    return bin_ && tap_;
}

std::string stream_files::append_frame(std::span<const std::uint8_t> bin_record,
                                       std::span<const std::uint8_t> tap_record) {
    const off_t bin_size = size_of(bin_.get());
    const off_t tap_size = size_of(tap_.get());
    errno = 0;
    if (common::write_bytes(bin_.get(), bin_record) && common::flush_checked(bin_.get())) {
        if (common::write_bytes(tap_.get(), tap_record) && common::flush_checked(tap_.get())) return {};
        const int error = errno;
        cut_back(tap_.get(), tap_size);
        cut_back(bin_.get(), bin_size);
        return write_failure(tap_name, error);
    }
    const int error = errno;
    cut_back(bin_.get(), bin_size);
    return write_failure(bin_name, error);
}

std::string stream_files::close() {
    errno = 0;
    if (!common::close_checked(bin_)) return write_failure(bin_name, errno);
    if (!common::close_checked(tap_)) return write_failure(tap_name, errno);
    return {};
}

}  // namespace quarnel
