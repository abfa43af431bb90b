#pragma once
// Names from files and command lines, fit to print on one line of a
// terminal: bytes that would not print come out as \xHH.

#include <string>
#include <string_view>

namespace scrview {

// A name stored on tape, in the machine's character set: every byte outside
// printable ASCII is escaped (the SCREEN$ keyword 0xAA shows as \xAA).
std::string printable_name(std::string_view name);

// A file name or message: control bytes are escaped, so that a name holding
// a line break cannot split a message; UTF-8 names stay readable.
std::string printable_path(std::string_view path);

}  // namespace scrview
