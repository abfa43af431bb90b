// TAP images: CODE block pairs. Screens come as parvolin's file holds them
// (formats/parvolin_file.h); stream frames one per frame, samples before
// attributes. Blocks of other programs (a loader in front of a stream, the
// slideshow's program and viewer, a title screen of another program's) are
// passed over and named.

#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/messages.h"
#include "common/printable.h"
#include "formats/parvolin_file.h"
#include "formats/stream_record.h"
#include "formats/zx_screen.h"
#include "scrview/readers.h"
#include "tape/tap_reader.h"
#include "tape/tape.h"

namespace scrview {
namespace {

namespace zx = formats::zx_screen;
namespace stream = formats::stream_record;
namespace parvolin_file = formats::parvolin_file;
using common::message_id;
using common::printable_name;
using tape::block_name;

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

struct pair_check {
    std::optional<tape::code_header> header;  // set when the header block is sound
    bool data_ok = false;                     // and its data block too
    std::size_t blocks_used = 1;
};

// Checks one header and data block pair. A block that is not a data block
// where one belongs is left for the next round, as it may be the next header.
pair_check check_pair(const std::vector<tape::block>& blocks, std::size_t i, std::vector<problem>& problems) {
    pair_check check;
    const tape::block& head = blocks[i];
    const auto header = tape::read_code_header(head);
    if (!header) {
        problems.push_back({block_name(i), head.flag != tape::header_flag
                                               ? common::message(message_id::tap_expected_header, {hex(head.flag)})
                                               : common::message(message_id::tap_header_size,
                                                                 {std::to_string(head.contents.size())})});
        return check;
    }
    if (!head.checksum_ok) {
        problems.push_back({block_name(i), common::message(message_id::tap_header_checksum,
                                                           {hex(head.checksum), hex(head.expected_checksum)})});
        return check;
    }
    if (header->type != tape::code_file_type) {
        problems.push_back({block_name(i), common::message(message_id::tap_not_code, {std::to_string(header->type)})});
        return check;
    }
    check.header = header;
    if (i + 1 >= blocks.size()) {
        problems.push_back(
            {block_name(i + 1), common::message(message_id::tap_data_missing, {printable_name(header->name)})});
        return check;
    }
    const tape::block& data = blocks[i + 1];
    if (data.flag != tape::data_flag) {
        problems.push_back({block_name(i + 1), common::message(message_id::tap_expected_data, {hex(data.flag)})});
        return check;
    }
    check.blocks_used = 2;
    if (data.contents.size() != header->data_length) {
        problems.push_back(
            {block_name(i + 1), common::message(message_id::tap_data_length, {std::to_string(data.contents.size()),
                                                                              std::to_string(header->data_length)})});
    } else if (!data.checksum_ok) {
        problems.push_back({block_name(i + 1), common::message(message_id::tap_data_checksum,
                                                               {hex(data.checksum), hex(data.expected_checksum)})});
    } else {
        check.data_ok = true;
    }
    return check;
}

std::string padded_name(std::string_view name) {
    std::string field(name.substr(0, tape::name_size));
    field.resize(tape::name_size, ' ');
    return field;
}

bool is_screen(const tape::code_header& header) { return parvolin_file::zx_screen_cell_height(header).has_value(); }

bool is_frame(const tape::code_header& header) {
    return header.start_address == stream::load_address && header.data_length == stream::tap_data_size;
}

// A header of ours names a screen or a stream frame: a screen by its name
// and its shape (another program's SCREEN$ has the shape alone), a frame by
// either. One that bears our name but is not laid out as ours is damage.
bool is_ours(const tape::code_header& header) {
    if (header.name == padded_name(zx::tape_name) || header.name == padded_name(stream::tape_name)) return true;
    return header.type == tape::code_file_type && (is_screen(header) || is_frame(header));
}

// A CODE file as the tape lists it, its name as `name` gives it.
std::string code_text(const std::string& name, const tape::code_header& header) {
    return common::message(message_id::tap_code_file,
                           {name, std::to_string(header.data_length), std::to_string(header.start_address)});
}

std::string header_text(const tape::code_header& header) {
    const std::string_view stored = header.name;
    const std::string name = printable_name(stored.substr(0, stored.find_last_not_of(' ') + 1));
    switch (header.type) {
    case tape::program_file_type: return common::message(message_id::tap_program_file, {name});
    case 1: return common::message(message_id::tap_number_array, {name});
    case 2: return common::message(message_id::tap_character_array, {name});
    case tape::code_file_type: return code_text(name, header);
    default: return common::message(message_id::tap_other_file, {std::to_string(header.type), name});
    }
}

// How many blocks from `i` on belong to another program: a sound header
// that is not ours with its data block, or one sound block without a
// header (a loader's own). Damaged blocks are faults, whoever wrote them.
std::size_t foreign_blocks(const std::vector<tape::block>& blocks, std::size_t i) {
    const tape::block& first = blocks[i];
    if (!first.checksum_ok) return 0;
    const auto header = tape::read_code_header(first);
    if (!header) return 1;
    if (is_ours(*header)) return 0;
    const bool data_follows =
        i + 1 < blocks.size() && blocks[i + 1].flag != tape::header_flag && blocks[i + 1].checksum_ok;
    return data_follows ? 2 : 1;
}

// Consecutive foreign blocks, told in one line.
class foreign_run {
public:
    void add(const std::vector<tape::block>& blocks, std::size_t i, std::size_t count) {
        if (count_ == 0) first_ = i;
        count_ += count;
        if (const auto header = tape::read_code_header(blocks[i])) {
            end_headerless();
            items_.push_back(header_text(*header));
        } else {
            ++headerless_;
            headerless_bytes_ = blocks[i].contents.size();
        }
    }

    void end(std::vector<problem>& skipped) {
        if (count_ == 0) return;
        end_headerless();
        std::string where = count_ == 1 ? block_name(first_)
                                        : common::message(message_id::tap_blocks, {std::to_string(first_ + 1),
                                                                                   std::to_string(first_ + count_)});
        std::string items;
        for (std::size_t n = 0; n < items_.size(); ++n) items += (n == 0 ? "" : ", ") + items_[n];
        skipped.push_back(
            {std::move(where),
             common::message(count_ == 1 ? message_id::tap_one_foreign : message_id::tap_many_foreign, {items})});
        *this = foreign_run();
    }

private:
    void end_headerless() {
        if (headerless_ == 1) {
            items_.push_back(common::message(message_id::tap_one_headerless, {std::to_string(headerless_bytes_)}));
        } else if (headerless_ > 1) {
            items_.push_back(common::message(message_id::tap_many_headerless, {std::to_string(headerless_)}));
        }
        headerless_ = 0;
    }

    std::size_t first_ = 0;
    std::size_t count_ = 0;
    std::vector<std::string> items_;
    std::size_t headerless_ = 0;
    std::size_t headerless_bytes_ = 0;
};

}  // namespace

reading read_tap_file(std::span<const std::uint8_t> file) {
    reading result;
    const tape::tap_contents tap = tape::read_tap(file);
    const auto& blocks = tap.blocks;

    // Every screen takes its place, sound or not, so that one bad screen
    // costs only its own picture.
    std::vector<std::optional<parvolin_file::found_screen>> screens;

    foreign_run foreign;
    std::size_t i = 0;
    while (i < blocks.size()) {
        if (const std::size_t count = foreign_blocks(blocks, i); count > 0) {
            foreign.add(blocks, i, count);
            i += count;
            continue;
        }
        foreign.end(result.skipped);
        const pair_check pair = check_pair(blocks, i, result.problems);
        if (pair.header) {
            const tape::code_header& header = *pair.header;
            const std::optional<int> cell_height = parvolin_file::zx_screen_cell_height(header);
            const bool screen = cell_height.has_value();
            const bool frame = is_frame(header);
            if (!screen && !frame) {
                result.problems.push_back(
                    {block_name(i), common::message(message_id::tap_neither_screen_nor_frame,
                                                    {code_text(printable_name(header.name), header)})});
            } else if (screen) {
                screens.push_back(pair.data_ok
                                      ? std::optional(parvolin_file::found_screen{blocks[i + 1].contents, *cell_height})
                                      : std::nullopt);
            } else if (pair.data_ok) {
                if (const auto parts = stream::decode_tap_data(blocks[i + 1].contents)) {
                    result.frames.push_back(
                        {.attributes = parts->attributes, .samples = parts->samples, .name_block = {}});
                }
            }
        }
        i += pair.blocks_used;
    }
    foreign.end(result.skipped);
    if (!tap.end) result.problems.push_back({"", tap.end.error()});

    parvolin_file::contents pictures = parvolin_file::pair_zx_screens(screens);
    result.zx_pictures = std::move(pictures.pictures);
    result.problems.insert(result.problems.end(), std::make_move_iterator(pictures.faults.begin()),
                           std::make_move_iterator(pictures.faults.end()));
    return result;
}

}  // namespace scrview
