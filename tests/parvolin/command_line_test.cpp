// The command line as a user meets it: the built program, run without a
// display, with its exact output and status.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/parvolin/command_cases.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

const std::string program = PARVOLIN_PROGRAM;

const std::string usage =
    "[-aATTRHEIGHT] [-lMINSAT] [-hMAXSAT] [-mMODEL] [-cP1,I1,P2,I2[,B1,B2]] [-pPENALTY] [-oOUTFILE] "
    "[-bBRIGHTRATIO] [-grey] [-dark] [-vic] file1.jpg [file2.jpg ...]\n"
    "Click on the image to change selection [left button, right button, enter, space]";

// Every run here stops with status 1: either a check fails, or all pass and
// the missing display ends the run before the output file is opened.
std::string expected_output(const parvolin_test::command_case& row) {
    if (row.refusal.empty()) return row.printed + parvolin_test::error_line("Cannot open display");
    if (row.refusal == parvolin_test::not_enough) return row.printed + parvolin_test::usage_refusal(program, usage);
    return row.printed + parvolin_test::error_line(row.refusal);
}

TEST(CommandLine, ChecksAndMessagesInTheirOrder) {
    std::vector<parvolin_test::command_case> cases = parvolin_test::command_cases;
    // The display is opened before the output file.
    cases.push_back({{"-o/nonexistent/folder/out.tap", "a.jpg"}, "", ""});
    for (const parvolin_test::command_case& row : cases) {
        std::string joined;
        for (const std::string& arg : row.args) joined += " " + arg;
        SCOPED_TRACE("parvolin" + joined);
        test_support::scratch_dir dir;
        const auto run = test_support::run_program(program, row.args, {dir.path(), {"DISPLAY"}, ""});
        EXPECT_FALSE(run.signalled);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, expected_output(row));
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no output file before the display is open";
    }
}

}  // namespace
