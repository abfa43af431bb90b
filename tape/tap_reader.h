#pragma once
// Reading TAP images back. The reader trusts nothing: every length is
// checked against what is left of the file before it is used, and the first
// block that does not fit ends the reading with a message naming it; the
// blocks before it stay usable.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/file_reader.h"
#include "common/result.h"

namespace tape {

struct block {
    std::size_t offset = 0;  // of the block's length word in the file
    std::uint8_t flag = 0;
    std::span<const std::uint8_t> contents;  // between the flag and the checksum byte
    std::uint8_t checksum = 0;               // as stored
    std::uint8_t expected_checksum = 0;      // the XOR of flag and contents
    bool checksum_ok = false;
};

// The blocks before a fault stay usable, so they come with how the reading
// ended rather than instead of it.
struct tap_contents {
    std::vector<block> blocks;
    common::result<void> end;  // a failure names the block that does not fit
};

// Blocks are numbered from 1 in messages, as tape lists show them: "block
// 1" is the block at `index` 0.
std::string block_name(std::size_t index);

tap_contents read_tap(std::span<const std::uint8_t> file);

// A block of a TAP file on disk as a walk over the file sees it.
struct block_head {
    std::uint64_t offset = 0;  // of the block's length word
    std::size_t length = 0;    // the length word: flag, contents and checksum
    std::uint8_t flag = 0;     // when the length leaves room for one
    // The whole block, when it is as long as a header block; its contents
    // last until the visit returns.
    std::optional<block> header_block;
};

// How a walk over a file on disk ended.
struct walk_end {
    // The offset of the block that runs past the end of the file (its
    // length word or its body cut short); nothing when the last block ends
    // with the file.
    std::optional<std::uint64_t> cut_block;
    // A read failed: the blocks visited are not all there is.
    bool unreadable = false;
};

// Walks the blocks of a TAP file by their length words, reading of every
// block no more than its flag, and the whole of a block as long as a header
// block; `visit` is given each block the file holds whole, in file order.
walk_end walk_blocks(common::file_reader& file, const std::function<void(const block_head&)>& visit);

// The contents of a standard header block: what a CODE file says of itself.
struct code_header {
    std::uint8_t type = 0;  // 3 for CODE
    std::string name;       // the 10 name bytes as stored
    std::uint16_t data_length = 0;
    std::uint16_t start_address = 0;
    std::uint16_t parameter = 0;
};

// The header that a header block (flag 0, 17 bytes of contents) carries.
std::optional<code_header> read_code_header(const block& header_block);

}  // namespace tape
