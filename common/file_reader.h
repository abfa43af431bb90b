#pragma once
// A file on disk looked at before a run appends to it: read at given
// offsets through a window, so that a walk over many small blocks costs
// steps in memory rather than a read each.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace common {

class file_reader {
public:
    // Opens `name` for reading; closed on scope exit.
    explicit file_reader(const std::string& name);
    ~file_reader();
    file_reader(const file_reader&) = delete;
    file_reader& operator=(const file_reader&) = delete;

    // A regular file that could be opened; a missing file counts as empty.
    // Pipes and devices have no end to look at.
    bool checkable() const { return size_.has_value() || missing_; }
    std::uint64_t size() const { return size_.value_or(0); }

    // The `count` bytes at `offset`, all of them, or nothing (past the end,
    // or a failed read). The span lasts until the next read.
    std::optional<std::span<const std::uint8_t>> read(std::uint64_t offset, std::size_t count);

private:
    bool read_fully(std::uint8_t* into, std::size_t count, std::uint64_t offset) const;

    std::vector<std::uint8_t> window_;
    std::uint64_t window_start_ = 0;
    int fd_;
    bool missing_ = false;
    std::optional<std::uint64_t> size_;
};

}  // namespace common
