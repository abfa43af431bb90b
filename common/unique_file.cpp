#include "common/unique_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace common {

unique_file open_file(const char* name, const char* mode) { return unique_file(std::fopen(name, mode)); }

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

std::int64_t file_size(std::FILE* file) {
    struct stat info {};
    return fstat(fileno(file), &info) == 0 ? info.st_size : -1;
}

void cut_back(std::FILE* file, std::int64_t size) {
    const bool cut = size >= 0 && ftruncate(fileno(file), size) == 0;
    static_cast<void>(cut);
    std::clearerr(file);
}

}  // namespace common
