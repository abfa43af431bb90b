/*
 * Replaces bytes unfit for a terminal line with hex escapes and copies the others unchanged.
 */
#include "scrview/printable.h"

#include <cstdio>

namespace scrview {
namespace {

constexpr unsigned char first_printable = 0x20;
constexpr unsigned char delete_byte = 0x7F;

template <class needs_escape>
std::string escaped(std::string_view text, needs_escape escape) {
    std::string shown;
    for (const char c : text) {
        // Where char is signed, 0xAA would be negative and pass for a control byte in the
        // comparisons, so the byte is made unsigned first.
        const auto byte = static_cast<unsigned char>(c);
        if (escape(byte)) {
            // Backslash, x, two digits and the closing null.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

std::string printable_name(std::string_view name) {
    return escaped(name, [](unsigned char byte) { return byte < first_printable || byte >= delete_byte; });
}

std::string printable_path(std::string_view path) {
    return escaped(path, [](unsigned char byte) { return byte < first_printable || byte == delete_byte; });
}

}  // namespace scrview
