#pragma once
// Reads a TAP file back with Debian's tzxlist (fuse-emulator-utils), an
// independent reader that verifies every block checksum.

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct tap_listing {
    int status = -1;                      // tzxlist's exit status
    std::string text;                     // its whole listing
    int blocks = 0;                       // "--= Block #n =--" entries
    int checksums_passed = 0;             // "(PASS)" lines
    int checksums_failed = 0;             // "(FAIL)" lines
    std::vector<std::string> code_files;  // the "Bytes: ..." header lines, trimmed
};

tap_listing list_tap(const std::filesystem::path& tap_file);

}  // namespace test_support
