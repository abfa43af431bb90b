#pragma once
// Names from files and command lines, fit to print on one line of a
// terminal or to paste into a shell.

#include <string>
#include <string_view>

namespace common {

// A name stored on tape, in the machine's character set: every byte outside
// printable ASCII is escaped (the SCREEN$ keyword 0xAA shows as \xAA).
std::string printable_name(std::string_view name);

// A file name or message: control bytes come out as \xHH, so that a name
// holding a line break cannot split a message; UTF-8 names stay readable.
std::string printable_path(std::string_view path);

// A file name as one word of a shell command line, to be pasted as it
// stands: in single quotes ('my pics.tap', 'it'\''s.tap'), in $'...' with
// \xHH escapes when it holds control bytes, and after "./" when it begins
// with a dash, so that the command does not take it for an option.
std::string shell_quoted(std::string_view path);

}  // namespace common
