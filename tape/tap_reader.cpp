#include "tape/tap_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "common/little_endian.h"
#include "tape/tape.h"

namespace tape {

std::string block_name(std::size_t index) { return "block " + std::to_string(index + 1); }

tap_contents read_tap(std::span<const std::uint8_t> file) {
    tap_contents result;
    std::size_t offset = 0;
    while (offset < file.size()) {
        const std::size_t left = file.size() - offset;
        const std::string name = block_name(result.blocks.size());
        if (left < 2) {
            result.end = common::failure{name + ": the file ends inside its length word"};
            return result;
        }
        const std::size_t length = common::read_word(file, offset);
        if (length < 2) {
            result.end = common::failure{name + ": length " + std::to_string(length) +
                                         " leaves no room for a flag and a checksum"};
            return result;
        }
        if (length > left - 2) {
            result.end = common::failure{name + ": length " + std::to_string(length) + " but only " +
                                         std::to_string(left - 2) + " bytes are left (the file is cut short)"};
            return result;
        }
        const std::span<const std::uint8_t> body = file.subspan(offset + 2, length);
        block b;
        b.offset = offset;
        b.flag = body.front();
        b.contents = body.subspan(1, length - 2);
        b.checksum = body.back();
        b.expected_checksum = b.flag;
        for (std::uint8_t byte : b.contents) b.expected_checksum ^= byte;
        b.checksum_ok = b.expected_checksum == b.checksum;
        result.blocks.push_back(b);
        offset += 2 + length;
    }
    return result;
}

std::optional<std::uint64_t> find_cut_block(int descriptor) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    std::uint64_t at = 0;
    while (at < size) {
        if (size - at < 2) return at;
        std::array<std::uint8_t, 2> word{};
        ssize_t got = 0;
        while ((got = pread(descriptor, word.data(), word.size(), static_cast<off_t>(at))) < 0 && errno == EINTR) {}
        if (got != 2) return std::nullopt;
        const std::uint64_t next = at + 2 + common::read_word(word, 0);
        if (next > size) return at;
        at = next;
    }
    return std::nullopt;
}

std::optional<code_header> read_code_header(const block& header_block) {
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
