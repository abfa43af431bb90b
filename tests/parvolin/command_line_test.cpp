// The command line as a user meets it: the built program, run without a
// display, with its exact output and status.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

const std::string program = PARVOLIN_PROGRAM;

std::string error_line(const std::string& message) { return "\nERROR: " + message + "\n"; }

const std::string usage =
    "USAGE: " + program +
    " [-aATTRHEIGHT] [-lMINSAT] [-hMAXSAT] [-mMODEL] [-cP1,I1,P2,I2[,B1,B2]] [-pPENALTY] [-oOUTFILE] "
    "[-bBRIGHTRATIO] [-grey] [-dark] [-vic] file1.jpg [file2.jpg ...]\n"
    "Click on the image to change selection [left button, right button, enter, space]" +
    error_line("Not enough arguments");
const std::string no_display = error_line("Cannot open display");
const std::string bad_height = error_line("Bad attribut height in -a switch");
const std::string bad_ratio = error_line("Bad bright ratio in -b switch");
const std::string negative_model = error_line("Negative model number");
const std::string no_zx_model = error_line("Undefined ZX palette variation");
const std::string no_c64_model = error_line("Undefined C-64 palette variation");
const std::string bad_count = error_line("Bad number of colors in -c switch");
const std::string out_of_range = error_line("Color out of palette range in -c switch");

struct command_case {
    std::vector<std::string> args;
    std::string out;
};

// Every run here stops with status 1: either a check fails, or all pass and
// the missing display ends the run before the output file is opened.
const command_case command_cases[] = {
    {{}, usage},
    {{"-v", "-g"}, usage},
    {{"-c9,9,9,9"}, usage},  // the colour checks come after the argument count
    {{"-x", "a.jpg"}, "Unknown switch '-x' ignored\n" + no_display},
    {{"-", "a.jpg"}, "Unknown switch '-' ignored\n" + no_display},
    {{"-xyz", "-"}, "Unknown switch '-xyz' ignored\nUnknown switch '-' ignored\n" + usage},
    {{"a.jpg", "-v", "-m2"}, no_display},  // after the first file every argument is a file

    {{"-a1", "a.jpg"}, no_display},
    {{"-a2", "a.jpg"}, no_display},
    {{"-a4", "a.jpg"}, no_display},
    {{"-a8", "a.jpg"}, no_display},
    {{"-a0", "a.jpg"}, bad_height},
    {{"-a3", "a.jpg"}, bad_height},
    {{"-a16", "a.jpg"}, bad_height},
    {{"-a-8", "a.jpg"}, bad_height},
    {{"-a", "a.jpg"}, bad_height},
    {{"-A3"}, bad_height},
    {{"-a3", "-m-1"}, bad_height},  // checked at the switch, before later switches
    {{"-m-1", "-a3"}, bad_height},  // and before the model checks
    {{"-a3", "-x"}, bad_height},

    {{"-b100", "a.jpg"}, no_display},
    {{"-b0", "a.jpg"}, no_display},
    {{"-b101", "a.jpg"}, bad_ratio},
    {{"-b-1", "a.jpg"}, bad_ratio},
    {{"-m5", "-b101"}, bad_ratio},

    {{"-m1", "a.jpg"}, no_display},
    {{"-v", "-m1", "a.jpg"}, no_display},
    {{"-m-1"}, negative_model},
    {{"-v", "-m-1", "a.jpg"}, negative_model},
    {{"-m2"}, no_zx_model},  // the model is checked before the argument count
    {{"-v", "-m2", "a.jpg"}, no_c64_model},
    {{"-m2", "-vic", "a.jpg"}, no_c64_model},
    {{"-m-1", "-c1"}, negative_model},

    {{"-c1,2,3,4", "a.jpg"}, no_display},
    {{"-b50", "-c1,2,3,4", "a.jpg"}, bad_count},
    {{"-b50", "-c1,2,3,4,1,0", "a.jpg"}, no_display},
    {{"-c1,2,3,4,5,6,7", "a.jpg"}, bad_count},
    {{"-b50", "-c1,2,3,4,5,6,7", "a.jpg"}, no_display},
    {{"-v", "-b50", "-c1,2,3,4,1,0", "a.jpg"}, bad_count},  // no bright per cell on the C-64
    {{"-c1,2,3,8", "a.jpg"}, out_of_range},
    {{"-v", "-c1,2,3,8", "a.jpg"}, no_display},
    {{"-v", "-c1,2,3,16", "a.jpg"}, out_of_range},
    {{"-c300,1,2,3", "a.jpg"}, out_of_range},
    {{"-v", "-c300,1,2,3", "a.jpg"}, out_of_range},
    {{"-b50", "-c1,2,3,4,9,9", "a.jpg"}, no_display},  // bright flags are not range-checked
    {{"-c1,,3,4", "a.jpg"}, no_display},
    {{"-c1,2,3,4,", "a.jpg"}, bad_count},
    {{"-c", "a.jpg"}, bad_count},
    {{"-c1;2 3x4", "a.jpg"}, no_display},
    {{"-c1,2", "-c3,4", "a.jpg"}, no_display},
    {{"-c1,2,3,4", "-c5", "a.jpg"}, bad_count},
    {{"-c1,2,3,4,5,6", "-c7,8", "-b50", "a.jpg"}, no_display},  // a full list ignores further numbers

    // Numbers beyond the int range hold at its limits instead of wrapping
    // round into accepted values.
    {{"-a4294967304", "a.jpg"}, bad_height},    // 2^32 + 8
    {{"-b4294967346", "a.jpg"}, bad_ratio},     // 2^32 + 50
    {{"-m4294967296", "a.jpg"}, no_zx_model},   // 2^32
    {{"-m-4294967296", "a.jpg"}, negative_model},
    {{"-c4294967297,1,2,3", "a.jpg"}, out_of_range},

    {{"-help", "-l-1000", "-h99999999999", "-p-5", "-d", "-grey", "-verbose", "-ofile.vic", "a.jpg"}, no_display},
    {{"-o/nonexistent/folder/out.tap", "a.jpg"}, no_display},  // the display is opened first
};

TEST(CommandLine, ChecksAndMessagesInTheirOrder) {
    for (const command_case& row : command_cases) {
        std::string joined;
        for (const std::string& arg : row.args) joined += " " + arg;
        SCOPED_TRACE("parvolin" + joined);
        test_support::scratch_dir dir;
        const auto run = test_support::run_program(program, row.args, {dir.path(), {"DISPLAY"}, ""});
        EXPECT_FALSE(run.signalled);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no output file before the display is open";
    }
}

}  // namespace
