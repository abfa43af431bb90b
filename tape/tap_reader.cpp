/*
 * Reads the same chain of blocks in two ways: read_tap splits a file held in memory and stops with
 * a message at the first block that does not fit, while walk_blocks steps through a file on disk
 * and reads only a little of each block. Both jump from one length word to the next. The blocks
 * they give out are views into the bytes read, so those bytes must outlive them.
 */
#include "tape/tap_reader.h"

#include "common/little_endian.h"
#include "common/messages.h"
#include "tape/tape.h"

namespace tape {

namespace {

// A block's flag, contents and checksum, `body` holding at least two bytes.
block block_of(std::uint64_t offset, std::span<const std::uint8_t> body) {
    block b;
    b.offset = static_cast<std::size_t>(offset);
    b.flag = body.front();
    // With fewer than two bytes the subtraction would wrap; with exactly two the contents are
    // empty.
    b.contents = body.subspan(1, body.size() - 2);
    b.checksum = body.back();
    // Flag 0xFF with contents 0x01 and 0x02 gives 0xFF ^ 0x01 ^ 0x02 = 0xFC.
    b.expected_checksum = b.flag;
    for (std::uint8_t byte : b.contents) b.expected_checksum ^= byte;
    b.checksum_ok = b.expected_checksum == b.checksum;
    return b;
}

}  // namespace

std::string block_name(std::size_t index) {
    return common::message(common::message_id::tap_block, {std::to_string(index + 1)});
}

tap_contents read_tap(std::span<const std::uint8_t> file) {
    tap_contents result;
    std::size_t offset = 0;
    while (offset < file.size()) {
        const std::size_t left = file.size() - offset;
        const std::string name = block_name(result.blocks.size());
        if (left < 2) {
            result.end = common::failure{common::failure_kind::damaged,
                                         common::message(common::message_id::tap_ends_in_length_word, {name})};
            return result;
        }
        const std::size_t length = common::read_word(file, offset);
        if (length < 2) {
            result.end = common::failure{
                common::failure_kind::damaged,
                common::message(common::message_id::tap_length_too_short, {name, std::to_string(length)})};
            return result;
        }
        // At least two bytes are left here, so the subtraction cannot wrap, and no sum of offset
        // and length is needed.
        if (length > left - 2) {
            result.end = common::failure{common::failure_kind::damaged,
                                         common::message(common::message_id::tap_cut_short,
                                                         {name, std::to_string(length), std::to_string(left - 2)})};
            return result;
        }
        result.blocks.push_back(block_of(offset, file.subspan(offset + 2, length)));
        offset += 2 + length;
    }
    return result;
}

walk_end walk_blocks(common::file_reader& file, const std::function<void(const block_head&)>& visit) {
    const std::uint64_t size = file.size();
    std::uint64_t at = 0;
    while (at < size) {
        if (size - at < 2) return {at, false};
        const auto word = file.read(at, 2);
        if (!word) return {std::nullopt, true};
        block_head head;
        head.offset = at;
        head.length = common::read_word(*word, 0);
        if (head.length > size - at - 2) return {at, false};
        // Unlike read_tap, the walk goes on past lengths 0 and 1: a block of length 0 is visited
        // with flag 0.
        if (head.length > 0) {
            // A header block is read whole; of any other block, the flag.
            const std::size_t wanted = head.length == header_block_length ? head.length : 1;
            const auto body = file.read(at + 2, wanted);
            if (!body) return {std::nullopt, true};
            head.flag = body->front();
            if (head.length == header_block_length) head.header_block = block_of(at, *body);
        }
        visit(head);
        at += 2 + head.length;
    }
    return {};
}

std::optional<code_header> read_code_header(const block& header_block) {
    // Exactly 17 bytes of contents keep the fixed offsets below in range: the type at 0, the name
    // at 1 to 10 and three words at 11, 13 and 15. The checksum is not looked at here.
    if (header_block.flag != header_flag || header_block.contents.size() != header_block_length - 2u)
        return std::nullopt;
    const auto c = header_block.contents;
    code_header header;
    header.type = c[0];
    header.name.assign(reinterpret_cast<const char*>(c.data() + 1), name_size);
    header.data_length = common::read_word(c, 11);
    header.start_address = common::read_word(c, 13);
    header.parameter = common::read_word(c, 15);
    return header;
}

}  // namespace tape
