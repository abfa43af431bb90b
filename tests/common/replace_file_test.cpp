/*
 * Exercises common::replace_file in a scratch folder, both with bytes at hand and with a callback
 * that writes to a stdio stream. An empty string means success and other text is the error, so the
 * tests compare that result, reread the target and count the folder's entries to catch leftovers.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "common/replace_file.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::read_file;
using test_support::scratch_dir;

// Not recursive: a subfolder counts as one entry, whatever it holds.
std::size_t entries(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOneWhole) {
    scratch_dir dir;
    const std::vector<std::uint8_t> first = {1, 2, 3};
    const std::vector<std::uint8_t> second(100000, 7);
    EXPECT_EQ(common::replace_file(dir / "out.tap", first), "");
    EXPECT_EQ(read_file(dir / "out.tap"), first);
    EXPECT_EQ(common::replace_file(dir / "out.tap", second), "");
    EXPECT_EQ(read_file(dir / "out.tap"), second);
    EXPECT_EQ(entries(dir.path()), 1u) << "no temporary file stays behind";
}

// Whatever fails, the file that was there stays as it was and nothing
// else is left in the folder.
TEST(ReplaceFile, AFailureKeepsTheOldFileAndLeavesNothingBehind) {
    scratch_dir dir;
    const std::vector<std::uint8_t> old = {9, 9, 9};
    test_support::write_file(dir / "out.tap", old);
    std::filesystem::create_directory(dir / "folder");

    // Output has already begun when the callback returns false to report failure.
    const std::string refused = common::replace_file(dir / "out.tap", [](std::FILE* file) {
        std::fputs("half", file);
        return false;
    });
    // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
    // reason open.
    EXPECT_EQ(refused.rfind("cannot write " + (dir / "out.tap").string() + ": ", 0), 0u) << refused;
    EXPECT_EQ(read_file(dir / "out.tap"), old);

    const std::string over_folder = common::replace_file(dir / "folder", old);
    EXPECT_EQ(over_folder, "cannot write " + (dir / "folder").string() + ": Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));

    const std::string nowhere = common::replace_file(dir / "missing" / "out.tap", old);
    EXPECT_EQ(nowhere, "cannot write " + (dir / "missing" / "out.tap").string() + ": No such file or directory");
    // The two are out.tap and folder; counting last covers all three failures.
    EXPECT_EQ(entries(dir.path()), 2u);
}

}  // namespace
