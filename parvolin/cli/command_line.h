#pragma once
// The command line of a parvolin run: the switches, their checks and the
// mode-dependent defaults, the output file's name, and the banner and
// report lines. What it decides for the conversion goes into the
// conversion_request the core takes.

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/messages.h"
#include "common/version.h"
#include "parvolin/convert/conversion_request.h"

namespace parvolin {

inline constexpr const char* version_text = common::project_version;

// The switches as read, before the checks and the defaults that follow
// from the mode.
struct switches {
    bool c64 = false;
    int cell_height = 8;
    int palette_variant = 0;
    bool grey = false;
    bool dark = false;
    // -b: the ratio, and bright per cell unless the last -b gave 0.
    int bright_ratio = 66;
    bool bright_per_cell = false;
    int min_sat = 0;
    int max_sat = 255;
    int penalty = 40000;
    bool penalty_given = false;
    // Empty without -o: the mode's default name.
    std::string out_name;
    bool out_given = false;
    // Where the last -o stands in argv.
    int out_argument = 0;
    // The text of the last -c, and the numbers of every -c in turn: even
    // paper, even ink, odd paper, odd ink, then the bright flags of the
    // even and the odd screen.
    std::string colours_text = "automatic";
    int fixed_count = 0;
    std::array<int, 6> fixed_numbers{};
    // --mix RULE: the mixes the conversion aims at. parvolin's own, the
    // mean of the numbers, unless a program sets another default before
    // the switches are read.
    colour_mix mix = colour_mix::average;
};

// A program's own options that begin with two dashes, read in the same
// loop as the switches. Given the argument at `index` (which begins with
// "--"), returns how many arguments it took, 0 when it is none of them
// (it is then reported as an unknown switch), or ends_switches.
using long_option_reader = std::function<int(int argc, char** argv, int index)>;

// The value of an option written "--name VALUE" or "--name=VALUE", and how
// many arguments it takes; nothing when argv[index] is not this option.
// The value is missing when the option is the last argument.
struct long_option_value {
    std::optional<std::string_view> value;
    int taken;
};
std::optional<long_option_value> long_option(std::string_view name, int argc, char** argv, int index);

// The rule an option names (colour_mix_named); anything else throws
// fatal_error with `refusal`.
colour_mix colour_mix_option(const long_option_value& option, common::message_id refusal);

// The argument ends the switches ("--"): every argument after it is a
// picture, also one that begins with "-".
inline constexpr int ends_switches = -1;

// The switches as the usage line shows them.
inline constexpr const char* switch_synopsis =
    "[-aATTRHEIGHT] [-lMINSAT] [-hMAXSAT] [-mMODEL] [-cP1,I1,P2,I2[,B1,B2]] [-pPENALTY] "
    "[-oOUTFILE] [-bBRIGHTRATIO] [-grey] [-dark] [-vic]";

// The text after "USAGE: program " when no picture is named.
extern const std::string parvolin_usage;

// Reads the switches from argv[1] on and returns the index of the first
// picture argument. Ignored switches are reported on `out`. Besides the
// one-letter switches every program takes --mix RULE (average or light);
// a program's own long options come from `long_options`.
int parse_switches(switches& given, int argc, char** argv, std::FILE* out, const long_option_reader& long_options = {});

// The numbers of one -c switch, appended to those of earlier ones.
void parse_fixed_colours(switches& given, const char* text);

// What the command line decides, fixed from then on.
struct command_line {
    conversion_request request;
    std::string out_name;
    // For the report: the -c text and the palette variant's name.
    std::string colours_text;
    std::string palette_label;
    int first_picture = 0;
    // Names in the report with their control bytes escaped, so that a name
    // holding a line break cannot split a line (parvolin-batch); parvolin
    // prints them as given.
    bool escaped_names = false;
};

// A file name as the run's report shows it.
std::string shown_name(const command_line& line, const std::string& name);

// The checks and defaults that follow from the switches, in their fixed
// order, and the palette the run uses. Without a picture argument the
// usage line is printed with `usage`. A check that fails throws
// fatal_error.
command_line check_switches(const switches& given, int argc, char** argv, int first_picture, std::FILE* out,
                            const std::string& usage = parvolin_usage);

// The switches read and checked, as at start-up.
command_line read_command_line(int argc, char** argv, std::FILE* out, const long_option_reader& long_options = {},
                               const std::string& usage = parvolin_usage);

// Once the display is open: version, display depth and output file.
void print_banner(const command_line& line, int display_depth, int bytes_per_pixel, std::FILE* out);
// The same without a display.
void print_banner(const command_line& line, std::FILE* out);

// Shown for every picture once its size is known.
void print_settings_report(const command_line& line, int picture_width, int picture_height, std::FILE* out);

}  // namespace parvolin
