#include "quarnel/stream_files.h"

#include <cerrno>
#include <cstring>

#include "quarnel/error.h"

namespace quarnel {
namespace {

common::unique_file open_unbuffered(const char* name) {
    common::unique_file file = common::open_file(name, "ab");
    // Unbuffered, so a frame is on its way to the disk when its write call
    // returns and a failed frame leaves nothing behind in a buffer.
    if (file) std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return file;
}

error write_failure(const char* name, int code) {
    return error(std::string("Cannot write ") + name + ": " + std::strerror(code));
}

}  // namespace

void stream_files::open() {
    bin_ = open_unbuffered(stream_bin_name);
    if (bin_) tap_ = open_unbuffered(stream_tap_name);
    if (!bin_ || !tap_) throw error("Cannot create output files");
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
