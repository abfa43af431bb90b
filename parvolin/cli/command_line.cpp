/*
 * Turns argv into a checked command_line and prints the banner and report lines that describe a
 * run. Reading and judging are split: parse_switches fills a switches value from left to right,
 * and check_switches then derives the conversion_request from it once every switch is known. Some
 * values are already refused while they are read, so a bad cell height or mix is reported before a
 * bad palette variant. Refusals go through err, which throws, so the code after a failed check is
 * not reached. The print functions read the finished command_line and change nothing in it.
 */
#include "parvolin/cli/command_line.h"

#include <array>
#include <cctype>
#include <cstddef>

#include "common/messages.h"
#include "common/number.h"
#include "common/printable.h"
#include "parvolin/errors/err.h"

namespace parvolin {

const std::string parvolin_usage =
    std::string(switch_synopsis) +
    " file1.jpg [file2.jpg ...]\nClick on the image to change selection [left button, right button, enter, space]";

namespace {

// Has to match the size of switches::fixed_numbers: it is the bound that keeps parse_fixed_colours
// inside that array.
constexpr int max_fixed_colours = 6;

const formats::machine& target_of(const switches& given) { return given.c64 ? formats::c64 : formats::zx_spectrum; }

// Only the letter after the dash selects the switch, in either case, so "-grey" and "-G" do the
// same. A value is glued to its letter and starts at argument + 2; "-b50" gives 50.
void read_switch(switches& given, char** argv, int index, std::FILE* out) {
    const char* argument = argv[index];
    // tolower is undefined for negative values, which a plain char above 127 may have, hence the
    // cast.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(argument[1])));
    // Only a known letter guarantees a second character, so the tail is
    // formed only then.
    switch (letter) {
    case 'a':
        given.cell_height = common::read_number(argument + 2);
        // Judged against the machine chosen so far: a -v counts here only if it stands before the
        // -a.
        if (!target_of(given).takes(given.cell_height)) err(common::message_id::bad_cell_height_switch);
        break;
    case 'b':
        given.bright_ratio = common::read_number(argument + 2);
        // A ratio of 0 turns bright per cell off again.
        given.bright_per_cell = given.bright_ratio != 0;
        if (given.bright_ratio < 0 || given.bright_ratio > 100) err(common::message_id::bad_bright_ratio_switch);
        break;
    case 'c':
        parse_fixed_colours(given, argument + 2);
        given.colours_text = argument + 2;
        break;
    case 'd': given.dark = true; break;
    case 'g': given.grey = true; break;
    case 'h': given.max_sat = common::read_number(argument + 2); break;
    case 'l': given.min_sat = common::read_number(argument + 2); break;
    case 'm': given.palette_variant = common::read_number(argument + 2); break;
    case 'o':
        given.out_given = true;
        given.out_name = argument + 2;
        given.out_argument = index;
        break;
    case 'p':
        given.penalty_given = true;
        given.penalty = common::read_number(argument + 2);
        break;
    case 'v': given.c64 = true; break;
    default: std::fprintf(out, "%s\n", common::message(common::message_id::unknown_switch, {argument}).c_str()); break;
    }
}

// The -c numbers as the cells' colours; with bright per cell the last two
// are bright flags and name the palette bank.
fixed_colours checked_fixed_colours(const switches& given, const conversion_request& request) {
    // Four colours, plus two bright flags with bright per cell. The count must match exactly:
    // "-c0,7,0,6" is refused when bright is computed, and six numbers are refused when it is not.
    const int required = request.bright_per_cell() ? 6 : 4;
    if (given.fixed_count != required) err(common::message_id::bad_colour_count_switch);
    const auto& numbers = given.fixed_numbers;
    for (std::size_t i = 0; i < 4; ++i) {
        // Only the four colours are held to the palette; the flags behind them merely count as
        // zero or not.
        if (numbers[i] > request.palette_max()) err(common::message_id::colour_outside_palette_switch);
    }
    // Without bright per cell there are no flags to read, so both screens take the bright bank,
    // also under -dark.
    const auto bank = [&](std::size_t flag) {
        if (!request.bright_per_cell()) return formats::bright_bank;
        return numbers[flag] != 0 ? formats::bright_bank : formats::dark_bank;
    };
    return {{numbers[0], numbers[1], bank(4)}, {numbers[2], numbers[3], bank(5)}};
}

// Bright per cell wins over -dark: "-b50 -dark" on a machine with a bright bit gives computed.
bright_mode bright_of(const switches& given) {
    // A machine without a bright bit has none to choose per cell.
    if (given.bright_per_cell && target_of(given).has_bright()) return bright_mode::computed;
    return given.dark ? bright_mode::dark : bright_mode::light;
}

// The variant's colours as the machine shows them, grey when asked.
palette prepared_palette(const conversion_request& request) {
    palette colours = formats::machine_palette(request.target, request.palette_variant, request.bright_ratio);
    if (request.grey) {
        formats::make_grey_palette(colours, request.palette_max());
        // The non-bright half follows its bright colours into grey.
        if (request.target.has_bright()) formats::derive_dark_half(colours, request.bright_ratio);
    }
    return colours;
}

void print_line(std::FILE* out, common::message_id id, std::initializer_list<std::string_view> parts = {}) {
    std::fprintf(out, "%s\n", common::message(id, parts).c_str());
}

void print_output_file(const command_line& line, std::FILE* out) {
    const common::message_id kind = line.request.target == formats::c64 ? common::message_id::c64_output_file_line
                                                                        : common::message_id::zx_output_file_line;
    print_line(out, kind, {shown_name(line, line.out_name)});
}

std::string_view bright_word(const conversion_request& request) {
    // Asked before the mode, because bright_of still returns light or dark for a machine without a
    // bright bit.
    if (!request.target.has_bright()) return common::message_text(common::message_id::bright_not_used);
    switch (request.bright) {
    case bright_mode::computed: return common::message_text(common::message_id::bright_computed);
    case bright_mode::light: return common::message_text(common::message_id::bright_light);
    case bright_mode::dark: return common::message_text(common::message_id::bright_dark);
    }
    return "";
}

}  // namespace

// For "--mix", "--mix light" yields "light" and takes 2, "--mix=light" yields the same and takes
// 1, "--mix=" yields an empty value, and "--mixed" is no match. The value is a view into argv, not
// a copy.
std::optional<long_option_value> long_option(std::string_view name, int argc, char** argv, int index) {
    const std::string_view argument = argv[index];
    if (argument == name) {
        if (index + 1 >= argc) return long_option_value{std::nullopt, 1};
        return long_option_value{std::string_view(argv[index + 1]), 2};
    }
    if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=') {
        return long_option_value{argument.substr(name.size() + 1), 1};
    }
    return std::nullopt;
}

colour_mix colour_mix_option(const long_option_value& option, common::message_id refusal) {
    // A missing value and an unknown rule both end as an empty result, so one refusal covers them.
    const std::optional<colour_mix> rule = option.value ? formats::colour_mix_named(*option.value) : std::nullopt;
    if (!rule) err(refusal);
    return *rule;
}

// Stops at the first argument that does not begin with a dash, so a switch written after a picture
// is taken as a picture. The result equals argc when no picture is named.
int parse_switches(switches& given, int argc, char** argv, std::FILE* out, const long_option_reader& long_options) {
    int index = 1;
    while (index < argc && argv[index][0] == '-') {
        if (argv[index][1] == '-') {
            // Tried before the program's own reader, which therefore never gets to see --mix.
            if (const std::optional<long_option_value> mix = long_option("--mix", argc, argv, index)) {
                given.mix = colour_mix_option(*mix, common::message_id::bad_mix_switch);
                index += mix->taken;
                continue;
            }
            // Calling an empty std::function would throw, so a program without long options counts
            // as having taken nothing. The argument then falls through to read_switch, which
            // reports it as unknown.
            const int taken = long_options ? long_options(argc, argv, index) : 0;
            // The "--" itself is stepped over, so the picture list starts right behind it.
            if (taken == ends_switches) return index + 1;
            if (taken > 0) {
                index += taken;
                continue;
            }
        }
        read_switch(given, argv, index, out);
        ++index;
    }
    return index;
}

void parse_fixed_colours(switches& given, const char* text) {
    // The list is full: a later -c has nowhere to put its numbers.
    if (given.fixed_count >= max_fixed_colours) return;
    // Any character but a digit ends a number; two in a row give a 0.
    for (const char* c = text;; ++c) {
        // "7,0,6,1" stores 7, 0, 6 and 1: each pass reads one run of digits, leaves c on the
        // character that ended it, and the loop's ++c steps over that.
        const common::digit_run number = common::read_digits(c);
        c = number.end;
        given.fixed_numbers[static_cast<std::size_t>(given.fixed_count++)] = number.value();
        // Must return on the terminator before ++c runs, or the next pass would read beyond the
        // string.
        if (given.fixed_count == max_fixed_colours || *c == '\0') return;
    }
}

// The order matters twice over: it decides which refusal is seen first, and later steps read
// request fields that earlier ones filled.
command_line check_switches(const switches& given, int argc, char** argv, int first_picture, std::FILE* out,
                            const std::string& usage) {
    command_line line;
    conversion_request& request = line.request;
    request.target = target_of(given);
    request.cell_height = given.cell_height;
    request.bright = bright_of(given);
    request.bright_ratio = given.bright_ratio;
    request.grey = given.grey;
    request.min_sat = given.min_sat;
    request.max_sat = given.max_sat;
    request.penalty = given.penalty;
    request.mix = given.mix;
    if (given.palette_variant < 0) err(common::message_id::negative_model);
    if (given.c64) {
        // A default only: -p keeps its value, and grey replaces the 1000 with 10 further down.
        if (!given.penalty_given) request.penalty = 1000;
        if (given.palette_variant > 1) err(common::message_id::undefined_c64_palette);
    } else if (given.palette_variant > 1) {
        err(common::message_id::undefined_zx_palette);
    }
    // Only 0 or 1 gets this far, for either machine.
    request.palette_variant = given.palette_variant;
    line.palette_label = formats::variant_label(request.target, given.palette_variant);
    if (first_picture >= argc) {
        // argc may be 0 and argv[0] null, depending on how the program was started.
        const char* program = argc > 0 && argv[0] ? argv[0] : "parvolin";
        std::fprintf(out, "USAGE: %s %s", program, usage.c_str());
        err(common::message_id::not_enough_arguments);
    }
    // Needs the target and bright mode set above. With no -c at all, request.fixed stays as it was
    // constructed.
    if (given.fixed_count != 0) request.fixed = checked_fixed_colours(given, request);
    // Comes after the machine's default so that grey wins: "-vic -grey" runs with 10, "-vic -grey
    // -p500" with 500.
    if (given.grey && !given.penalty_given) request.penalty = 10;
    // Reads target, variant, ratio and grey from the request, so it has to follow their
    // assignment.
    request.colours = prepared_palette(request);
    // A bare "-o" counts as given and leaves the name empty; the default does not step in.
    line.out_name = given.out_given ? given.out_name : given.c64 ? "parvolin.vic" : "parvolin.tap";
    line.colours_text = given.colours_text;
    line.first_picture = first_picture;
    return line;
}

command_line read_command_line(int argc, char** argv, std::FILE* out, const long_option_reader& long_options,
                               const std::string& usage) {
    switches given;
    const int first_picture = parse_switches(given, argc, argv, out, long_options);
    return check_switches(given, argc, argv, first_picture, out, usage);
}

std::string shown_name(const command_line& line, const std::string& name) {
    return line.escaped_names ? common::printable_path(name) : name;
}

void print_banner(const command_line& line, int display_depth, int bytes_per_pixel, std::FILE* out) {
    print_line(out, common::message_id::version_line, {version_text});
    print_line(out, common::message_id::display_depth_line,
               {std::to_string(display_depth), std::to_string(bytes_per_pixel)});
    print_output_file(line, out);
}

void print_banner(const command_line& line, std::FILE* out) {
    print_line(out, common::message_id::version_line, {version_text});
    print_output_file(line, out);
}

void print_settings_report(const command_line& line, int picture_width, int picture_height, std::FILE* out) {
    using common::message_id;
    const conversion_request& request = line.request;
    // The texts are all built before the first is printed. The cell width is the fixed "8"; only
    // the height can be chosen.
    const std::array lines{
        common::message(message_id::size_line, {std::to_string(picture_width), std::to_string(picture_height)}),
        common::message(message_id::cell_size_line, {"8", std::to_string(request.cell_height)}),
        common::message(message_id::saturation_line,
                        {std::to_string(request.min_sat), std::to_string(request.max_sat)}),
        common::message(message_id::penalty_line, {std::to_string(request.penalty)}),
        common::message(message_id::colours_line, {line.colours_text}),
        common::message(message_id::bright_line, {std::to_string(request.bright_ratio), bright_word(request)}),
        common::message(message_id::palette_line,
                        {line.palette_label,
                         common::message_text(request.grey ? message_id::palette_grey : message_id::palette_colour)}),
    };
    for (const std::string& text : lines) std::fprintf(out, "%s\n", text.c_str());
}

}  // namespace parvolin
