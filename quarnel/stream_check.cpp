#include "quarnel/stream_check.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_reader.h"
#include "common/messages.h"
#include "common/printable.h"
#include "formats/stream_record.h"
#include "quarnel/error.h"
#include "tape/tap_reader.h"
#include "tape/tape.h"

namespace quarnel {
namespace {

namespace stream = formats::stream_record;

using common::file_reader;

// The frames at the end of "stream.tap", and where its whole frames end.
struct tap_end {
    std::uint64_t frames = 0;                // this program's block pairs at the end
    std::uint64_t last_frame_offset = 0;     // of the last one's data
    std::optional<std::uint64_t> cut_block;  // where a block begins that the file cuts short
    bool cut_is_ours = false;                // the cut is inside a block pair of this program's
    std::uint64_t whole_end = 0;             // the file's size, or where the pair that is cut begins
};

// The header block of this program's block pairs, as the file holds it.
bool is_frame_header(const tape::block_head& block) {
    if (!block.header_block) return false;
    const tape::tape_header& prologue = stream::tap_header();
    const tape::block& header = *block.header_block;
    return header.flag == prologue[2] && header.checksum == prologue[tape::header_checksum_offset] &&
           std::equal(header.contents.begin(), header.contents.end(), prologue.begin() + 3);
}

// Whether the bytes from `offset` to the end are the start of one of this
// program's block pairs: what a write of a frame stopped inside leaves.
bool pair_begins_at(file_reader& tap, std::uint64_t offset) {
    const tape::tape_header& prologue = stream::tap_header();
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(tap.size() - offset, prologue.size()));
    const auto bytes = tap.read(offset, count);
    return bytes && std::equal(bytes->begin(), bytes->end(), prologue.begin());
}

// Walks the blocks, a header block of this program's with its data block
// counted as one frame.
tap_end walk_tap(file_reader& tap) {
    tap_end end;
    std::optional<std::uint64_t> header_at;  // a frame's header block, its data block to come
    const tape::walk_end walked = tape::walk_blocks(tap, [&](const tape::block_head& block) {
        if (header_at && block.length == stream::tap_data_size + 2 && block.flag == tape::data_flag) {
            ++end.frames;
            end.last_frame_offset = block.offset + 3;  // after the length word and the flag
            header_at.reset();
            return;
        }
        if (header_at) end.frames = 0;
        header_at.reset();
        if (is_frame_header(block)) {
            header_at = block.offset;
        } else {
            end.frames = 0;
        }
    });
    end.whole_end = tap.size();
    if (walked.cut_block) {
        end.cut_block = walked.cut_block;
        end.cut_is_ours = header_at.has_value() || pair_begins_at(tap, *walked.cut_block);
        end.whole_end = header_at.value_or(*walked.cut_block);
    } else if (header_at) {
        // A header block alone at the end: a pair cut right after it.
        end.cut_block = *header_at + tape::header_block_length + 2;
        end.cut_is_ours = true;
        end.whole_end = *header_at;
    }
    return end;
}

bool is_record_at(file_reader& bin, std::uint64_t offset) {
    const auto name = bin.read(offset + stream::attribute_size, stream::name_block_size);
    return name && stream::is_name_block(*name);
}

// The records before `end` with a frame's name block, counted back from
// there, `limit` at most.
std::uint64_t records_before(file_reader& bin, std::uint64_t end, std::uint64_t limit) {
    std::uint64_t count = 0;
    while (count < limit && (count + 1) * stream::record_size <= end &&
           is_record_at(bin, end - (count + 1) * stream::record_size)) {
        ++count;
    }
    return count;
}

// A record begins at `offset`: its name block holds a frame's file name as
// this program writes it, "%08d.png". Any name ending in ".png" would also
// be found a few bytes to either side of where it stands.
bool record_begins_at(file_reader& bin, std::uint64_t offset) {
    if (!is_record_at(bin, offset)) return false;
    const auto block = bin.read(offset + stream::attribute_size, stream::name_block_size);
    const std::string name(reinterpret_cast<const char*>(block->data()));
    const std::string_view number = std::string_view(name).substr(0, name.size() - 4);
    constexpr std::size_t digits = 8;
    return number.size() >= digits && std::all_of(number.begin() + (number.front() == '-' ? 1 : 0), number.end(),
                                                  [](char c) { return c >= '0' && c <= '9'; });
}

// Where the whole records of "stream.bin" end: before the bytes of a record
// cut short, known by the whole record right before them or by its own
// name block.
std::uint64_t bin_whole_end(file_reader& bin) {
    const std::uint64_t size = bin.size();
    if (records_before(bin, size, 1) == 1) return size;
    constexpr std::uint64_t named = stream::attribute_size + stream::name_block_size;
    for (std::uint64_t partial = 1; partial < stream::record_size && partial <= size; ++partial) {
        const bool after_record =
            partial + stream::record_size <= size && record_begins_at(bin, size - partial - stream::record_size);
        if (after_record || (partial >= named && record_begins_at(bin, size - partial))) return size - partial;
    }
    return size;
}

bool same_frame(file_reader& bin, std::uint64_t record_offset, file_reader& tap, std::uint64_t data_offset) {
    const auto record = bin.read(record_offset, stream::record_size);
    const auto written = record ? stream::decode_record(*record) : std::nullopt;
    const auto data = tap.read(data_offset, stream::tap_data_size);
    const auto taped = data ? stream::decode_tap_data(*data) : std::nullopt;
    return written && taped && std::ranges::equal(written->attributes, taped->attributes) &&
           std::ranges::equal(written->samples, taped->samples);
}

std::string frames(std::uint64_t count) {
    if (count == 1) return std::string(common::message_text(common::message_id::quarnel_one_frame));
    return common::message(common::message_id::quarnel_frames, {std::to_string(count)});
}

// How far each file is to be cut back for both to end with the same
// frame; nothing when no cut makes them agree.
struct repair {
    std::uint64_t bin_end = 0;
    std::uint64_t tap_end = 0;
};

// A frame that went into one file and not the other (a run killed between
// the two writes, or inside one) is cut off; so are the bytes of a frame
// cut short.
std::optional<repair> find_repair(file_reader& bin, file_reader& tap, const tap_end& taped) {
    if (taped.cut_block && !taped.cut_is_ours) return std::nullopt;
    repair cut{bin_whole_end(bin), taped.whole_end};
    const std::uint64_t t = taped.frames;
    const std::uint64_t b = records_before(bin, cut.bin_end, t + 2);
    const auto last_record = [&](std::uint64_t end) { return end - stream::record_size; };
    if (b == t + 1) {
        // stream.bin is written first: its last frame is the one not in both.
        if (t > 0 && !same_frame(bin, last_record(cut.bin_end) - stream::record_size, tap, taped.last_frame_offset)) {
            return std::nullopt;
        }
        cut.bin_end -= stream::record_size;
        return cut;
    }
    if (t == b + 1) {
        const std::uint64_t last_pair = taped.last_frame_offset - tape::header_size;
        if (b > 0 &&
            !same_frame(bin, last_record(cut.bin_end), tap, last_pair - stream::tap_pair_size + tape::header_size)) {
            return std::nullopt;
        }
        cut.tap_end = last_pair;
        return cut;
    }
    if (b != t || (t > 0 && !same_frame(bin, last_record(cut.bin_end), tap, taped.last_frame_offset))) {
        return std::nullopt;
    }
    return cut;
}

std::string cut_command(std::uint64_t size, const std::string& name) {
    return "truncate -s " + std::to_string(size) + " " + common::shell_quoted(name);
}

}  // namespace

void check_stream_files(const std::string& bin_name, const std::string& tap_name) {
    file_reader bin(bin_name);
    file_reader tap(tap_name);
    if (!bin.checkable() || !tap.checkable()) return;

    const tap_end taped = walk_tap(tap);
    const std::optional<repair> cut = find_repair(bin, tap, taped);
    if (cut && cut->bin_end == bin.size() && cut->tap_end == tap.size()) return;

    using common::message_id;
    std::string finding;
    const std::uint64_t partial = bin.size() - bin_whole_end(bin);
    if (taped.cut_block) {
        finding = common::message(message_id::quarnel_tap_cut_block, {tap_name, std::to_string(*taped.cut_block)});
    } else if (partial != 0) {
        finding = common::message(message_id::quarnel_bin_cut_record, {bin_name, std::to_string(partial)});
    } else if (records_before(bin, bin.size(), taped.frames + 1) == taped.frames) {
        finding = common::message(message_id::quarnel_last_frames_differ, {bin_name, tap_name});
    } else {
        finding = common::message(message_id::quarnel_frame_counts_differ,
                                  {bin_name, tap_name, bin_name, frames(records_before(bin, bin.size(), UINT64_MAX)),
                                   tap_name, frames(taped.frames)});
    }
    finding = common::message(message_id::quarnel_nothing_appended, {finding});
    if (cut) {
        std::vector<std::string> commands;
        if (cut->bin_end != bin.size()) commands.push_back(cut_command(cut->bin_end, bin_name));
        if (cut->tap_end != tap.size()) commands.push_back(cut_command(cut->tap_end, tap_name));
        std::string command = commands.front();
        if (commands.size() > 1) command += " && " + commands.back();
        finding = common::message(message_id::quarnel_cut_with, {finding, command});
    }
    throw error(finding);
}

}  // namespace quarnel
