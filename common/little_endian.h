#pragma once
// Both machines' processors, the Z80 and the 6510, keep 16-bit numbers low
// byte first, and so do the files made for them: tape blocks and headers,
// load addresses, the numbers in a BASIC line.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace common {

inline std::uint16_t read_word(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

inline void write_word(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void append_word(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace common
