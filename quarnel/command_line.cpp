/*
 * Turns the argument vector into settings, either from two frame numbers or from a film name with
 * an optional filter graph. The two parsers find where the switch words begin and hand that
 * position to one shared reader, which goes by place.
 */
#include "quarnel/command_line.h"

#include <cstring>

#include "quarnel/error.h"

namespace quarnel {
namespace {

// The switch words `equ frm shr col avg y-size`, the first of them at
// position `first` of the argument vector; each is looked at only when the
// vector reaches it.
void read_switch_words(int argc, const char* const* argv, int first, command_line& line) {
    const auto present = [argc, first](int offset) { return argc > first + offset; };
    const auto is_word = [&](int offset, const char* word) {
        // A word that doesn't match leaves its switch off without an error, so "-" just holds the
        // place for later words.
        return present(offset) && std::strcmp(argv[first + offset], word) == 0;
    };
    line.equ = is_word(0, "equ");
    line.frm = is_word(1, "frm");
    // "-" or a missing word keeps the default of 64.
    if (present(2) && std::strcmp(argv[first + 2], "-") != 0) line.shrink_ceiling = read_number(argv[first + 2]);
    line.col = is_word(3, "col");
    line.avg = is_word(4, "avg");
    if (present(5)) line.y_size = read_number(argv[first + 5]);
}

}  // namespace

command_line parse_command_line(int argc, const char* const* argv) {
    command_line line;
    line.first = read_number(argv[1]);
    line.last = read_number(argv[2]);
    read_switch_words(argc, argv, 3, line);
    return line;
}

bool names_a_film(int argc, const char* const* argv) { return argc > 1 && std::strcmp(argv[1], video_option) == 0; }

film_command_line parse_film_command_line(int argc, const char* const* argv) {
    if (argc < 3) throw error(std::string(video_option) + " needs the name of a film");
    film_command_line command;
    command.film = argv[2];
    int words = 3;
    if (argc > words && std::strcmp(argv[words], filter_option) == 0) {
        if (argc == words + 1) throw error(std::string(filter_option) + " needs a filter graph");
        command.filter = argv[words + 1];
        // In `--video a --filter g equ`, equ is argv[5], so the switch words start at 5 instead of
        // 3.
        words += 2;
    }
    command.line.first = 1;
    read_switch_words(argc, argv, words, command.line);
    return command;
}

}  // namespace quarnel
