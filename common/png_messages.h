#pragma once
// libpng reports trouble through two callbacks and leaves a failed call
// through longjmp. These handlers keep what it says as text, for the caller
// to report in its own way: pass a png_messages as the error pointer, with
// both handlers, when creating a read or write structure.

#include <png.h>

#include <array>
#include <string>

namespace common {

struct png_messages {
    // The reason of the last error. A fixed buffer: the error handler
    // leaves through longjmp, past any destructor.
    std::array<char, 200> error{};
    // libpng's warnings, one "libpng warning: ..." line each: the words its
    // own handler would print on standard error.
    std::string warnings;
};

// Keeps the message, then leaves through longjmp to the caller's setjmp.
[[noreturn]] void on_png_error(png_structp png, png_const_charp message);
void on_png_warning(png_structp png, png_const_charp message);

}  // namespace common
