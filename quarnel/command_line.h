#pragma once
// quarnel's positional command line.

#include <cstdint>
#include <optional>

#include "common/number.h"

namespace quarnel {

struct command_line {
    std::int32_t first = 0;
    std::int32_t last = 0;
    bool equ = false;  // luminance equalisation
    bool frm = false;  // interframe error-correcting bias
    bool col = false;  // red, green and blue equalised apart
    bool avg = false;  // attribute smoothing
    std::int32_t shrink_ceiling = 64;
    std::optional<std::int32_t> y_size;
};

// Numbers are read as atoi does, held at the ends of the 32-bit range.
using common::read_number;

// Needs at least the two frame numbers (argc of 3 or more).
command_line parse_command_line(int argc, const char* const* argv);

}  // namespace quarnel
