#include "common/unique_file.h"

namespace common {

unique_file open_file(const char* name, const char* mode) {
    return unique_file(std::fopen(name, mode));
}

bool write_bytes(std::FILE* file, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return true;
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool flush_checked(std::FILE* file) {
    const bool flushed = std::fflush(file) == 0;
    return flushed && !std::ferror(file);
}

bool close_checked(unique_file& file) {
    if (!file) return true;
    const bool clean = !std::ferror(file.get());
    const bool closed = std::fclose(file.release()) == 0;
    return clean && closed;
}

}  // namespace common
