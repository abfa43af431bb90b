#pragma once
// Runs a built program as a user would: its own process, a working folder,
// standard output and error captured, the exit status returned.

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct run_result {
    int status = -1;         // exit status, or 128 + signal number
    bool signalled = false;  // ended by a signal (a crash)
    long peak_memory_kb = 0; // the largest resident set the program reached
    std::string out;
    std::string err;
};

struct run_options {
    std::filesystem::path cwd;              // empty: the test's own
    std::vector<std::string> environment;   // "NAME=value" entries set, "NAME" alone unset
    std::string input;                      // fed to standard input
};

run_result run_program(const std::string& program, const std::vector<std::string>& args,
                       const run_options& options = {});

}  // namespace test_support
