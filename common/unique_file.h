#pragma once
// stdio files owned by RAII, and writes whose failure is never lost.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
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

// Every byte through the descriptor, after interrupted and short writes
// too; false with errno set when the system refuses the rest.
bool write_all(int descriptor, std::span<const std::uint8_t> bytes);

// Appends a whole record with one write, holding an exclusive lock of the
// file (flock) meanwhile, so that runs appending to one file at once each
// land whole, one after the other. A failed write is cut back to where the
// file ended (cut_back), and false is returned with errno set. Streams
// without a descriptor (in memory) take the bytes through stdio.
bool append_whole(std::FILE* file, std::span<const std::uint8_t> bytes);

// An exclusive lock of an open file (flock), released on scope exit.
class file_lock {
public:
    // Waits for the lock. Files that take no locks (some network file
    // systems) are written without one.
    explicit file_lock(int descriptor);
    // Waits for nothing: held() then tells whether the lock was had.
    file_lock(int descriptor, std::try_to_lock_t);
    ~file_lock();
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;

    // False only when another open file holds the lock.
    bool held() const { return !busy_; }

private:
    int descriptor_ = -1;  // locked, or -1
    bool busy_ = false;
};

}  // namespace common
