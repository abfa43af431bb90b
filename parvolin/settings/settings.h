#pragma once
// The settings of a parvolin run: the switches, their checks and the
// mode-dependent defaults, and the palette the run converts to.

#include <array>
#include <cstdio>
#include <functional>
#include <string>

#include "common/number.h"
#include "common/version.h"
#include "formats/colour_mix.h"
#include "formats/palette.h"
#include "formats/zx_screen.h"
#include "parvolin/settings/err.h"

namespace parvolin {

inline constexpr const char* version_text = common::project_version;

using formats::bright_bank;
using formats::c64_variant;
using formats::c64_variants;
using formats::colour_mix;
using formats::dark_bank;
using formats::derive_dark_half;
using formats::grey_of;
using formats::make_grey_palette;
using formats::palette;
using formats::rgb;
using formats::zx_variant;
using formats::zx_variants;

struct settings {
    int grey = 0;
    int model = 0;
    int width = 256;
    int height = 192;
    int min_sat = 0;
    int max_sat = 255;
    std::string out_name = "parvolin.tap";
    std::string colours_text = "automatic";
    int penalty = 40000;
    int fixed_count = 0;
    // Even paper, even ink, odd paper, odd ink, then the banks (bank
    // offsets after check_fixed_colours) of the even and the odd screen.
    std::array<int, 6> fixed_colours{};
    int bright_bit = formats::zx_screen::attribute::bright_mask;
    int attr_height = 8;
    int vic = 0;
    int out_default = 1;
    int penalty_default = 1;
    int palette_max = 7;
    int bright_auto = 0;
    int bright_ratio = 66;
    // How the cell model mixes the colours of the two screens: parvolin
    // always averages the numbers; parvolin-batch --mix light aims at the light.
    colour_mix mix = colour_mix::average;
    palette zx_palette{};
    palette c64_palette{};
    std::string palette_label;

    // The C-64 mode converts to its own palette; the ZX palette is kept
    // (and its non-bright half derived) whatever the mode.
    const palette& active_palette() const { return vic ? c64_palette : zx_palette; }
    palette& active_palette() { return vic ? c64_palette : zx_palette; }
};

// Numbers are read as atoi does, held at the int limits.
using common::read_number;

// A program's own options that begin with two dashes, read in the same
// loop as the switches. Given the argument at `index` (which begins with
// "--"), returns how many arguments it took, or 0 when it is none of them
// (it is then reported as an unknown switch).
using long_option_reader = std::function<int(int argc, char** argv, int index)>;

// The switches as the usage line shows them.
inline constexpr const char* switch_synopsis =
    "[-aATTRHEIGHT] [-lMINSAT] [-hMAXSAT] [-mMODEL] [-cP1,I1,P2,I2[,B1,B2]] [-pPENALTY] "
    "[-oOUTFILE] [-bBRIGHTRATIO] [-grey] [-dark] [-vic]";

// The text after "USAGE: program " when no picture is named.
extern const std::string parvolin_usage;

// Reads the switches from argv[1] on and returns the index of the first
// picture argument. Ignored switches are reported on `out`.
int parse_switches(settings& config, int argc, char** argv, std::FILE* out,
                   const long_option_reader& long_options = {});

// The checks and defaults that follow from the switches, in their fixed
// order, and the palette the run uses. Without a picture argument the
// usage line is printed with `usage`.
void check_settings(settings& config, int argc, char** argv, int first_picture, std::FILE* out,
                    const std::string& usage = parvolin_usage);

// What the command line decides, fixed from then on.
struct command_line {
    settings config;
    int first_picture = 0;
};

// The switches read and checked, as at start-up.
command_line read_command_line(int argc, char** argv, std::FILE* out, const long_option_reader& long_options = {},
                               const std::string& usage = parvolin_usage);

// The numbers of one -c switch, appended to those of earlier ones.
void parse_fixed_colours(settings& config, const char* text);

void check_fixed_colours(settings& config);

// Once the display is open: version, display depth and output file.
void print_banner(const settings& config, int display_depth, int bytes_per_pixel, std::FILE* out);
// The same without a display.
void print_banner(const settings& config, std::FILE* out);

// Shown for every picture once its size is known.
void print_settings_report(const settings& config, int picture_width, int picture_height, std::FILE* out);

}  // namespace parvolin
