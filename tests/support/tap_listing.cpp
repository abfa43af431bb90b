/*
 * Runs tzxlist on a TAP file and turns its printed listing into counts by searching each line for
 * fixed markers.
 */
#include "tests/support/tap_listing.h"

#include <sstream>

#include "tests/support/run_program.h"

namespace test_support {

tap_listing list_tap(const std::filesystem::path& tap_file) {
    const run_result run = run_program(TZXLIST_PROGRAM, {tap_file.string()});
    tap_listing listing;
    listing.status = run.status;
    listing.text = run.out + run.err;
    // Only standard output is counted; `text` also carries standard error, for the message of a
    // failed test.
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("--= Block #") != std::string::npos) ++listing.blocks;
        if (line.find("Checksum:") != std::string::npos) {
            if (line.find("(PASS)") != std::string::npos) ++listing.checksums_passed;
            if (line.find("(FAIL)") != std::string::npos) ++listing.checksums_failed;
        }
        const auto bytes = line.find("Bytes: ");
        // Drops whatever stands before "Bytes: " on the line.
        if (bytes != std::string::npos) listing.code_files.push_back(line.substr(bytes));
    }
    return listing;
}

}  // namespace test_support
