/*
 * Turns argv into checked settings and prints what was decided. read_command_line runs
 * parse_switches, which stores each value as it comes, then check_settings, which refuses bad
 * values and settles what depends on several switches at once, such as the penalty. Those
 * decisions wait for the second step because the switches may come in any order. Bad values end in
 * err, which throws, while an unknown switch is merely reported.
 */
#include "parvolin/settings/settings.h"

#include <cctype>
#include <utility>

namespace parvolin {

const std::string parvolin_usage =
    std::string(switch_synopsis) +
    " file1.jpg [file2.jpg ...]\nClick on the image to change selection [left button, right button, enter, space]";

namespace {

constexpr int max_fixed_colours = 6;

void check_attr_height(int attr_height) {
    if (attr_height != 1 && attr_height != 2 && attr_height != 4 && attr_height != 8) {
        err("Bad attribut height in -a switch");
    }
}

void select_c64_mode(settings& config) {
    config.vic = 1;
    config.width = 320;
    config.height = 200;
    config.palette_max = 15;
    // A name given with -o survives in either order: -o first clears out_default, and -o later
    // overwrites the name set here.
    if (config.out_default == 1) config.out_name = "parvolin.vic";
}

void read_switch(settings& config, const char* argument, std::FILE* out) {
    // One letter in either case decides, so -g, -G and -grey are the same switch. The unsigned
    // char cast keeps tolower defined for bytes above 127. A lone dash yields the terminator and
    // falls to the default case.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(argument[1])));
    // Only a known letter guarantees a second character, so the tail is
    // formed only then.
    switch (letter) {
    case 'a':
        config.attr_height = read_number(argument + 2);
        check_attr_height(config.attr_height);
        break;
    case 'b':
        // The ratio doubles as the flag: -b50 turns computed brightness on, whereas -b0 stores a
        // ratio of 0 and leaves it off.
        config.bright_auto = config.bright_ratio = read_number(argument + 2);
        if (config.bright_ratio < 0 || config.bright_ratio > 100) err("Bad bright ratio in -b switch");
        break;
    case 'c':
        parse_fixed_colours(config, argument + 2);
        config.colours_text = argument + 2;
        break;
    case 'd': config.bright_bit = 0; break;
    case 'g': config.grey = 1; break;
    case 'h': config.max_sat = read_number(argument + 2); break;
    case 'l': config.min_sat = read_number(argument + 2); break;
    case 'm': config.model = read_number(argument + 2); break;
    case 'o':
        config.out_default = 0;
        config.out_name = argument + 2;
        break;
    case 'p':
        // Marks the penalty as given, so that check_settings keeps it even if it equals the
        // built-in 40000.
        config.penalty_default = 0;
        config.penalty = read_number(argument + 2);
        break;
    case 'v': select_c64_mode(config); break;
    default: std::fprintf(out, "Unknown switch '%s' ignored\n", argument); break;
    }
}

void select_palette_variant(settings& config) {
    if (config.vic) {
        // The index is not checked here; check_settings has already limited model to 0 or 1.
        const c64_variant& variant = c64_variants[static_cast<std::size_t>(config.model)];
        config.c64_palette = variant.colours;
        config.palette_label = variant.label;
    } else {
        const zx_variant& variant = zx_variants[static_cast<std::size_t>(config.model)];
        config.zx_palette = {};
        for (std::size_t i = 0; i < variant.colours.size(); ++i) config.zx_palette[i] = variant.colours[i];
        config.palette_label = variant.label;
    }
}

void print_output_file(const settings& config, std::FILE* out) {
    std::fprintf(out, "%s output file: %s\n", config.vic ? "C-64 VRAM" : "ZX Spectrum", config.out_name.c_str());
}

const char* bright_word(const settings& config) {
    if (config.vic) return "not used";
    // Tested before bright_bit, so -b50 together with -d reports "computed".
    if (config.bright_auto) return "computed";
    return config.bright_bit ? "light" : "dark";
}

}  // namespace

int parse_switches(settings& config, int argc, char** argv, std::FILE* out, const long_option_reader& long_options) {
    int index = 1;
    // The first argument without a leading dash ends the switches; a -g after a picture name
    // counts as a picture.
    while (index < argc && argv[index][0] == '-') {
        const bool long_option = argv[index][1] == '-';
        const int taken = long_option && long_options ? long_options(argc, argv, index) : 0;
        if (taken > 0) {
            index += taken;
            continue;
        }
        // A long option that was not taken also arrives here; its letter is a dash, which matches
        // no case, so it is reported as unknown.
        read_switch(config, argv[index], out);
        ++index;
    }
    return index;
}

void parse_fixed_colours(settings& config, const char* text) {
    // The list is full: a later -c has nowhere to put its numbers.
    if (config.fixed_count >= max_fixed_colours) return;
    // Any character but a digit ends a number; two in a row give a 0.
    for (const char* c = text;; ++c) {
        const common::digit_run number = common::read_digits(c);
        c = number.end;
        config.fixed_colours[static_cast<std::size_t>(config.fixed_count++)] = number.value();
        // The loop's ++c steps over the separator: "1,2" stores 1, stops at the comma, resumes at
        // 2 and returns at the terminator. Testing before that step keeps c from running past the
        // end of the text. A trailing comma, as in "1,", adds a final 0.
        if (config.fixed_count == max_fixed_colours || *c == '\0') return;
    }
}

void check_fixed_colours(settings& config) {
    // Counts the numbers of all -c switches together, so -c1,2 -c3,4 passes without -b. With -b50
    // two bright flags must follow the four colours, except in C-64 mode, where check_settings has
    // cleared bright_auto beforehand.
    const int required = config.bright_auto ? 6 : 4;
    if (config.fixed_count != required) err("Bad number of colors in -c switch");
    for (int i = 0; i < 4; ++i) {
        if (config.fixed_colours[static_cast<std::size_t>(i)] > config.palette_max) {
            err("Color out of palette range in -c switch");
        }
    }
    if (config.bright_auto) {
        // Given as bright flags, used as the bank of the palette half.
        for (std::size_t i = 4; i < 6; ++i) {
            config.fixed_colours[i] = config.fixed_colours[i] ? bright_bank : dark_bank;
        }
    }
}

void check_settings(settings& config, int argc, char** argv, int first_picture, std::FILE* out,
                    const std::string& usage) {
    if (config.model < 0) err("Negative model number");
    if (config.vic) {
        config.bright_auto = 0;
        if (config.penalty_default == 1) config.penalty = 1000;
        if (config.model > 1) err("Undefined C-64 palette variation");
    } else if (config.model > 1) {
        err("Undefined ZX palette variation");
    }
    select_palette_variant(config);
    if (first_picture >= argc) {
        const char* program = argc > 0 && argv[0] ? argv[0] : "parvolin";
        std::fprintf(out, "USAGE: %s %s", program, usage.c_str());
        err("Not enough arguments");
    }
    if (config.fixed_count != 0) check_fixed_colours(config);
    if (config.grey) {
        // Follows the C-64 default so that grey wins: -v -g without -p ends with 10, not 1000.
        if (config.penalty_default == 1) config.penalty = 10;
        make_grey_palette(config.active_palette(), config.palette_max);
    }
    // Must stay behind the grey step, so that with -g the dark half of the ZX palette is derived
    // from colours that are already grey.
    derive_dark_half(config.zx_palette, config.bright_ratio);
}

command_line read_command_line(int argc, char** argv, std::FILE* out, const long_option_reader& long_options,
                               const std::string& usage) {
    command_line line;
    line.first_picture = parse_switches(line.config, argc, argv, out, long_options);
    check_settings(line.config, argc, argv, line.first_picture, out, usage);
    return line;
}

void print_banner(const settings& config, int display_depth, int bytes_per_pixel, std::FILE* out) {
    std::fprintf(out, "Version: %s\nDisplay depth: %d (%d Bpp)\n", version_text, display_depth, bytes_per_pixel);
    print_output_file(config, out);
}

void print_banner(const settings& config, std::FILE* out) {
    std::fprintf(out, "Version: %s\n", version_text);
    print_output_file(config, out);
}

void print_settings_report(const settings& config, int picture_width, int picture_height, std::FILE* out) {
    std::fprintf(out,
                 "Size: %d x %d\nAttribut: %d x %d\nSaturation: %d..%d\nPenalty: %d\nColors: %s\n"
                 "Bright: %d%%, %s\nPalette: %s, %s\n",
                 picture_width, picture_height, 8, config.attr_height, config.min_sat, config.max_sat, config.penalty,
                 config.colours_text.c_str(), config.bright_ratio, bright_word(config), config.palette_label.c_str(),
                 config.grey ? "grey" : "color");
}

}  // namespace parvolin
