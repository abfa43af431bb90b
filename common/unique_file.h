#pragma once
// stdio files owned by RAII, and writes whose failure is never lost.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

namespace common {

struct file_closer {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// Closes on scope exit without looking at the result; use close_checked()
// for files whose last buffered bytes matter.
using unique_file = std::unique_ptr<std::FILE, file_closer>;

unique_file open_file(const char* name, const char* mode);

// True when every byte was accepted by the stream.
bool write_bytes(std::FILE* file, std::span<const std::uint8_t> bytes);

// Pushes buffered bytes to the system; true when nothing written so far
// has failed. A full disk shows up here at the latest.
bool flush_checked(std::FILE* file);

// Flushes and closes; true when both succeeded. The file is released either way.
bool close_checked(unique_file& file);

// The size of the file on disk, or -1 when the system cannot tell.
std::int64_t file_size(std::FILE* file);

// After a failed append: cuts the file back to `size` (as file_size() gave
// it before the append) and clears the error, so that the file ends with
// its last whole record and later appends line up with it. Devices such as
// /dev/full cannot be cut, but they kept nothing either.
void cut_back(std::FILE* file, std::int64_t size);

}  // namespace common
