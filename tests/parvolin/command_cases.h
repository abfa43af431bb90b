#pragma once
// The command lines that parvolin and parvolin-batch read with the same
// code: what each prints while its switches are read, and the check that
// refuses it, if any. Each program's suite turns a case into its own
// expected output.

#include <string>
#include <vector>

namespace parvolin_test {

struct command_case {
    std::vector<std::string> args;
    // Printed while the switches are read.
    std::string printed;
    // The error message of the check that refuses the line; empty when
    // every check passes.
    std::string refusal;
};

inline const std::string not_enough = "Not enough arguments";
inline const std::string bad_height = "Bad attribut height in -a switch";
inline const std::string bad_ratio = "Bad bright ratio in -b switch";
inline const std::string negative_model = "Negative model number";
inline const std::string no_zx_model = "Undefined ZX palette variation";
inline const std::string no_c64_model = "Undefined C-64 palette variation";
inline const std::string bad_count = "Bad number of colors in -c switch";
inline const std::string out_of_range = "Color out of palette range in -c switch";
inline const std::string bad_mix = "Bad mix in --mix switch";

inline const std::vector<command_case> command_cases = {
    {{}, "", not_enough},
    {{"-v", "-g"}, "", not_enough},
    {{"-c9,9,9,9"}, "", not_enough},  // the colour checks come after the argument count
    {{"-x", "a.jpg"}, "Unknown switch '-x' ignored\n", ""},
    {{"-", "a.jpg"}, "Unknown switch '-' ignored\n", ""},
    {{"-xyz", "-"}, "Unknown switch '-xyz' ignored\nUnknown switch '-' ignored\n", not_enough},
    {{"a.jpg", "-v", "-m2"}, "", ""},  // after the first file every argument is a file

    {{"-a1", "a.jpg"}, "", ""},
    {{"-a2", "a.jpg"}, "", ""},
    {{"-a4", "a.jpg"}, "", ""},
    {{"-a8", "a.jpg"}, "", ""},
    {{"-a0", "a.jpg"}, "", bad_height},
    {{"-a3", "a.jpg"}, "", bad_height},
    {{"-a16", "a.jpg"}, "", bad_height},
    {{"-a-8", "a.jpg"}, "", bad_height},
    {{"-a", "a.jpg"}, "", bad_height},
    {{"-A3"}, "", bad_height},
    {{"-a3", "-m-1"}, "", bad_height},  // checked at the switch, before later switches
    {{"-m-1", "-a3"}, "", bad_height},  // and before the model checks
    {{"-a3", "-x"}, "", bad_height},

    {{"-b100", "a.jpg"}, "", ""},
    {{"-b0", "a.jpg"}, "", ""},
    {{"-b101", "a.jpg"}, "", bad_ratio},
    {{"-b-1", "a.jpg"}, "", bad_ratio},
    {{"-m5", "-b101"}, "", bad_ratio},

    {{"-m1", "a.jpg"}, "", ""},
    {{"-v", "-m1", "a.jpg"}, "", ""},
    {{"-m-1"}, "", negative_model},
    {{"-v", "-m-1", "a.jpg"}, "", negative_model},
    {{"-m2"}, "", no_zx_model},  // the model is checked before the argument count
    {{"-v", "-m2", "a.jpg"}, "", no_c64_model},
    {{"-m2", "-vic", "a.jpg"}, "", no_c64_model},
    {{"-m-1", "-c1"}, "", negative_model},

    {{"-c1,2,3,4", "a.jpg"}, "", ""},
    {{"-b50", "-c1,2,3,4", "a.jpg"}, "", bad_count},
    {{"-b50", "-c1,2,3,4,1,0", "a.jpg"}, "", ""},
    {{"-c1,2,3,4,5,6,7", "a.jpg"}, "", bad_count},
    {{"-b50", "-c1,2,3,4,5,6,7", "a.jpg"}, "", ""},
    {{"-v", "-b50", "-c1,2,3,4,1,0", "a.jpg"}, "", bad_count},  // no bright per cell on the C-64
    {{"-c1,2,3,8", "a.jpg"}, "", out_of_range},
    {{"-v", "-c1,2,3,8", "a.jpg"}, "", ""},
    {{"-v", "-c1,2,3,16", "a.jpg"}, "", out_of_range},
    {{"-c300,1,2,3", "a.jpg"}, "", out_of_range},
    {{"-v", "-c300,1,2,3", "a.jpg"}, "", out_of_range},
    {{"-b50", "-c1,2,3,4,9,9", "a.jpg"}, "", ""},  // bright flags are not range-checked
    {{"-c1,,3,4", "a.jpg"}, "", ""},
    {{"-c1,2,3,4,", "a.jpg"}, "", bad_count},
    {{"-c", "a.jpg"}, "", bad_count},
    {{"-c1;2 3x4", "a.jpg"}, "", ""},
    {{"-c1,2", "-c3,4", "a.jpg"}, "", ""},
    {{"-c1,2,3,4", "-c5", "a.jpg"}, "", bad_count},
    {{"-c1,2,3,4,5,6", "-c7,8", "-b50", "a.jpg"}, "", ""},  // a full list ignores further numbers

    // Numbers beyond the int range hold at its limits instead of wrapping
    // round into accepted values.
    {{"-a4294967304", "a.jpg"}, "", bad_height},   // 2^32 + 8
    {{"-b4294967346", "a.jpg"}, "", bad_ratio},    // 2^32 + 50
    {{"-m4294967296", "a.jpg"}, "", no_zx_model},  // 2^32
    {{"-m-4294967296", "a.jpg"}, "", negative_model},
    {{"-c4294967297,1,2,3", "a.jpg"}, "", out_of_range},

    {{"-help", "-l-1000", "-h99999999999", "-p-5", "-d", "-grey", "-verbose", "-ofile.vic", "a.jpg"}, "", ""},

    // Both programs take --mix in either spelling, the last one counting.
    {{"--mix", "light", "a.jpg"}, "", ""},
    {{"--mix=average", "-v", "--mix=light", "a.jpg"}, "", ""},
    {{"--mix", "Light", "a.jpg"}, "", bad_mix},
    {{"--mix=", "a.jpg"}, "", bad_mix},
    {{"--mix"}, "", bad_mix},
    {{"--mix", "x", "-a3"}, "", bad_mix},  // checked at the switch, before later switches
    {{"--mixes", "a.jpg"}, "Unknown switch '--mixes' ignored\n", ""},
};

inline std::string error_line(const std::string& message) { return "\nERROR: " + message + "\n"; }

// "USAGE: program usage", ended by the error line of "Not enough arguments".
inline std::string usage_refusal(const std::string& program, const std::string& usage) {
    return "USAGE: " + program + " " + usage + error_line(not_enough);
}

}  // namespace parvolin_test
