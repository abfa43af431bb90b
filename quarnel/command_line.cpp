#include "quarnel/command_line.h"

#include <cstring>

namespace quarnel {
namespace {

bool is_word(int argc, const char* const* argv, int position, const char* word) {
    return argc > position && std::strcmp(argv[position], word) == 0;
}

}  // namespace

command_line parse_command_line(int argc, const char* const* argv) {
    command_line line;
    line.first = read_number(argv[1]);
    line.last = read_number(argv[2]);
    line.equ = is_word(argc, argv, 3, "equ");
    line.frm = is_word(argc, argv, 4, "frm");
    if (argc > 5 && std::strcmp(argv[5], "-") != 0) line.shrink_ceiling = read_number(argv[5]);
    line.col = is_word(argc, argv, 6, "col");
    line.avg = is_word(argc, argv, 7, "avg");
    if (argc > 8) line.y_size = read_number(argv[8]);
    return line;
}

}  // namespace quarnel
