/*
 * Writes tape blocks by appending them to a growing byte vector. A header made here already ends
 * with the length word and flag of the data block behind it, so append_block_pair adds only the
 * data and its checksum, and the data must be as long as the header says. append_block writes a
 * complete block without a header.
 */
#include "tape/tape.h"

#include <stdexcept>

#include "common/little_endian.h"

namespace tape {

std::uint8_t header_checksum(const tape_header& header) {
    std::uint8_t sum = 0;
    // Starts at 2 because the length word is not part of the checksum.
    for (std::size_t i = 2; i < header_checksum_offset; ++i) sum ^= header[i];
    return sum;
}

tape_header make_code_header(std::string_view name, std::uint16_t data_length, std::uint16_t start_address,
                             std::uint16_t parameter) {
    tape_header header{};
    common::write_word(header, 0, header_block_length);
    header[2] = header_flag;
    header[3] = code_file_type;
    for (std::size_t i = 0; i < name_size; ++i) {
        header[4 + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
    }
    common::write_word(header, data_length_offset, data_length);
    common::write_word(header, start_address_offset, start_address);
    common::write_word(header, parameter_offset, parameter);
    // Comes after every field it covers has been written.
    header[header_checksum_offset] = header_checksum(header);
    common::write_word(header, data_block_length_offset, static_cast<std::uint16_t>(data_length + 2));
    header[23] = data_flag;
    return header;
}

void append_block_pair(std::vector<std::uint8_t>& out, const tape_header& header, std::span<const std::uint8_t> data) {
    out.insert(out.end(), header.begin(), header.end());
    // Starts at the data flag, which the header has already put on the tape.
    data_checksum checksum;
    for (std::uint8_t byte : data) checksum.add(byte);
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(checksum.value);
}

tape_header make_program_header(std::string_view name, std::uint16_t program_length, std::uint16_t autostart_line) {
    // Same layout as a CODE header: the first parameter is the line to run,
    // the second where the variables start, right after the program.
    tape_header header = make_code_header(name, program_length, autostart_line, program_length);
    header[3] = program_file_type;
    // The type byte changed from 3 to 0, so the checksum made for the CODE header no longer holds.
    header[header_checksum_offset] = header_checksum(header);
    return header;
}

void append_block(std::vector<std::uint8_t>& out, std::uint8_t flag, std::span<const std::uint8_t> contents) {
    // Checked before anything is appended, so a refused block leaves `out` as it was.
    if (contents.size() > 0xFFFF - 2) throw std::length_error("a tape block holds at most 65533 bytes");
    common::append_word(out, static_cast<std::uint16_t>(contents.size() + 2));
    out.push_back(flag);
    std::uint8_t checksum = flag;
    for (std::uint8_t byte : contents) checksum ^= byte;
    out.insert(out.end(), contents.begin(), contents.end());
    out.push_back(checksum);
}

}  // namespace tape
