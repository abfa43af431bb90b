#pragma once
// quarnel's command line: the positional one over numbered PNG frames, and
// `--video FILE [--filter GRAPH]` over a film, with the same switch words
// after the film as after the frame numbers.

#include <cstdint>
#include <optional>
#include <string>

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

// The film's frames are numbered from 1, as the PNG files of the same
// frames would be; `line.first` is 1 and `line.last` unused.
struct film_command_line {
    std::string film;
    std::string filter;  // the user's filter graph, empty when none
    command_line line;
};

inline constexpr const char* video_option = "--video";
inline constexpr const char* filter_option = "--filter";

// Whether argv[1] is "--video".
bool names_a_film(int argc, const char* const* argv);

// `--video FILE [--filter GRAPH] [equ|- [frm|- [shr|- [col|- avg|- [y-size]]]]]`;
// throws `error` when FILE or GRAPH is missing.
film_command_line parse_film_command_line(int argc, const char* const* argv);

}  // namespace quarnel
