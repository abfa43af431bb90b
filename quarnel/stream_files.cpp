#include "quarnel/stream_files.h"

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
    const std::int64_t bin_size = common::file_size(bin_.get());
    const std::int64_t tap_size = common::file_size(tap_.get());
    errno = 0;
    if (common::write_bytes(bin_.get(), bin_record) && common::flush_checked(bin_.get())) {
        if (common::write_bytes(tap_.get(), tap_record) && common::flush_checked(tap_.get())) return {};
        const int error = errno;
        common::cut_back(tap_.get(), tap_size);
        common::cut_back(bin_.get(), bin_size);
        return write_failure(tap_name, error);
    }
    const int error = errno;
    common::cut_back(bin_.get(), bin_size);
    return write_failure(bin_name, error);
}

std::string stream_files::close() {
    errno = 0;
    if (!common::close_checked(bin_)) return write_failure(bin_name, errno);
    if (!common::close_checked(tap_)) return write_failure(tap_name, errno);
    return {};
}

}  // namespace quarnel
