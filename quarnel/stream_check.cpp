#include "quarnel/stream_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/little_endian.h"
#include "formats/stream_record.h"
#include "quarnel/error.h"

namespace quarnel {
namespace {

namespace stream = formats::stream_record;

// A file opened for the look, read at given offsets; closed on scope exit.
class file_reader {
public:
    explicit file_reader(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) {
            missing_ = errno == ENOENT;
            return;
        }
        struct stat info {};
        if (fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) size_ = static_cast<std::uint64_t>(info.st_size);
    }
    ~file_reader() {
        if (fd_ >= 0) ::close(fd_);
    }
    file_reader(const file_reader&) = delete;
    file_reader& operator=(const file_reader&) = delete;

    // A regular file that could be opened; a missing file counts as empty.
    bool checkable() const { return size_.has_value() || missing_; }
    std::uint64_t size() const { return size_.value_or(0); }

    // The `count` bytes at `offset`, all of them, or nothing. Reads go
    // through a window of the file, as the walks below take a few bytes at a
    // time: a tape of a million empty blocks is a million steps in memory,
    // not a million reads.
    std::optional<std::span<const std::uint8_t>> read(std::uint64_t offset, std::size_t count) {
        if (offset + count > size()) return std::nullopt;
        if (offset < window_start_ || offset + count > window_start_ + window_.size()) {
            // Centred on what is asked for, so that walks backwards hit too.
            const std::uint64_t start = offset > window_size / 2 ? offset - window_size / 2 : 0;
            const std::uint64_t end = std::min<std::uint64_t>(size(), std::max(start + window_size, offset + count));
            window_.resize(static_cast<std::size_t>(end - start));
            window_start_ = start;
            if (!read_fully(window_.data(), window_.size(), start)) {
                window_.clear();
                return std::nullopt;
            }
        }
        return std::span<const std::uint8_t>(window_).subspan(static_cast<std::size_t>(offset - window_start_), count);
    }

private:
    static constexpr std::uint64_t window_size = 1 << 18;

    bool read_fully(std::uint8_t* into, std::size_t count, std::uint64_t offset) const {
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = pread(fd_, into + got, count - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }

    std::vector<std::uint8_t> window_;
    std::uint64_t window_start_ = 0;
    int fd_;
    bool missing_ = false;
    std::optional<std::uint64_t> size_;
};

struct tap_end {
    std::uint64_t frames = 0;                // this program's block pairs at the end
    std::uint64_t last_frame_offset = 0;     // of the last one's data
    std::optional<std::uint64_t> cut_block;  // where a block begins that the file cuts short
};

// Walks the blocks by their length words, the prologue of this program's
// block pairs recognised whole, so that a pair counts as one frame.
tap_end walk_tap(file_reader& tap) {
    const tape::tape_header& prologue = stream::tap_header();
    tap_end end;
    std::uint64_t at = 0;
    while (at < tap.size()) {
        const std::uint64_t left = tap.size() - at;
        if (left >= stream::tap_pair_size) {
            const auto start = tap.read(at, prologue.size());
            if (start && std::equal(prologue.begin(), prologue.end(), start->begin())) {
                ++end.frames;
                end.last_frame_offset = at + prologue.size();
                at += stream::tap_pair_size;
                continue;
            }
        }
        const auto length = left >= 2 ? tap.read(at, 2) : std::nullopt;
        const std::uint64_t block = length ? 2u + common::read_word(*length, 0) : left + 1;
        if (block > left) {
            end.cut_block = at;
            return end;
        }
        end.frames = 0;
        at += block;
    }
    return end;
}

bool is_record_at(file_reader& bin, std::uint64_t offset) {
    const auto name = bin.read(offset + stream::attribute_size, stream::name_block_size);
    return name && stream::is_name_block(*name);
}

// The records at the end of "stream.bin" with a frame's name block, counted
// back from the end, `limit` at most.
std::uint64_t records_at_end(file_reader& bin, std::uint64_t limit) {
    std::uint64_t count = 0;
    while (count < limit && (count + 1) * stream::record_size <= bin.size() &&
           is_record_at(bin, bin.size() - (count + 1) * stream::record_size)) {
        ++count;
    }
    return count;
}

bool same_last_frame(file_reader& bin, file_reader& tap, const tap_end& tap_frames) {
    const auto record = bin.read(bin.size() - stream::record_size, stream::record_size);
    const auto data = tap.read(tap_frames.last_frame_offset, stream::tap_data_size);
    if (!record || !data) return false;
    const auto written = stream::decode_record(*record);
    const auto taped = stream::decode_tap_data(*data);
    return written && taped && std::ranges::equal(written->attributes, taped->attributes) &&
           std::ranges::equal(written->samples, taped->samples);
}

std::string frames(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " frame" : " frames"); }

error refusal(const std::string& finding) {
    return error(finding + "; nothing was written, to keep the frames of both files in step");
}

}  // namespace

void check_stream_files(const std::string& bin_name, const std::string& tap_name) {
    file_reader bin(bin_name);
    file_reader tap(tap_name);
    if (!bin.checkable() || !tap.checkable()) return;

    const tap_end tap_frames = walk_tap(tap);
    if (tap_frames.cut_block) {
        throw refusal(tap_name + " ends inside a block: the block at byte " + std::to_string(*tap_frames.cut_block) +
                      " runs past the end of the file");
    }
    // One record past the tape's frames tells whether the records agree.
    const std::uint64_t bin_frames = records_at_end(bin, tap_frames.frames + 1);
    if (bin_frames == tap_frames.frames) {
        if (bin_frames == 0 || same_last_frame(bin, tap, tap_frames)) return;
        throw refusal(bin_name + " and " + tap_name + " are out of step: their last frames differ");
    }
    const std::uint64_t partial = bin.size() % stream::record_size;
    if (bin_frames == 0 && partial != 0 && bin.size() > partial &&
        is_record_at(bin, bin.size() - partial - stream::record_size)) {
        throw refusal(bin_name + " ends inside a frame record: " + std::to_string(partial) +
                      " bytes follow its last whole frame");
    }
    throw refusal(bin_name + " and " + tap_name + " are out of step: " + bin_name + " ends with " +
                  frames(records_at_end(bin, UINT64_MAX)) + ", " + tap_name + " with " + frames(tap_frames.frames));
}

}  // namespace quarnel
