/*
 * Makes text fit to show or paste by escaping or quoting bytes that a terminal or shell would act
 * on. The two printing functions share one escaping loop and differ only in the test they hand it.
 * Shell quoting chooses its quote style by whether a control byte is present, as plain single
 * quotes cannot carry \xHH escapes.
 */
#include "common/printable.h"

#include <algorithm>
#include <cstdio>

namespace common {
namespace {

constexpr unsigned char first_printable = 0x20;
constexpr unsigned char delete_byte = 0x7F;

bool is_control(unsigned char byte) { return byte < first_printable || byte == delete_byte; }

std::string hex_escape(unsigned char byte) {
    // Backslash, x, two hex digits and the ending zero: a line feed becomes \x0A.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    return hex;
}

template <class needs_escape>
std::string escaped(std::string_view text, needs_escape escape) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (escape(byte)) {
            shown += hex_escape(byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

std::string printable_name(std::string_view name) {
    // Unlike is_control, this also catches bytes from 0x80 up.
    return escaped(name, [](unsigned char byte) { return byte < first_printable || byte >= delete_byte; });
}

std::string printable_path(std::string_view path) { return escaped(path, is_control); }

std::string shell_quoted(std::string_view path) {
    // Added before quoting, since quotes alone do not stop a command from seeing the dash: -a.png
    // becomes './-a.png'.
    const std::string word = path.starts_with('-') ? "./" + std::string(path) : std::string(path);
    // libc++ 14 of the web build has no std::ranges algorithms.
    const bool controls =
        std::any_of(word.begin(), word.end(), [](char c) { return is_control(static_cast<unsigned char>(c)); });
    if (!controls) {
        std::string quoted = "'";
        // Nothing can be escaped within single quotes, so a quote closes them, adds \' and opens
        // them again.
        for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
    // Within $'...' the shell reads backslash escapes: the quote and the
    // backslash are escaped too.
    std::string quoted = "$'";
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_control(byte)) {
            quoted += hex_escape(byte);
        } else if (c == '\'' || c == '\\') {
            quoted += std::string("\\") + c;
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace common
