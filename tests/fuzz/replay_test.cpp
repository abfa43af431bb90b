// Every committed seed and every saved fuzz finding, replayed through the
// harness of its fuzz target: in the normal build the harness checks must
// hold, in the sanitizer build nothing may read or write out of bounds,
// overflow or leak.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz/harnesses.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using harness = void (*)(fuzz::input);

// The table is built on the first call, so it is ready whenever a caller asks for it.
const std::map<std::string, harness>& harnesses() {
// Makes the folder name and the function from one token: a target t would give {"t", fuzz::t}, and
// so the two cannot drift apart.
#define FUZZ_HARNESS_ENTRY(name, options) {#name, fuzz::name},
    static const std::map<std::string, harness> all = {FUZZ_TARGETS(FUZZ_HARNESS_ENTRY)};
#undef FUZZ_HARNESS_ENTRY
    return all;
}

// Directory iteration has no specified order; sorting makes each run replay the files in the same
// order.
std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> files;
    // A target without saved findings may have no folder; iterating a missing one would throw.
    if (!fs::is_directory(folder)) return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> subfolders(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::is_directory(folder)) return names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    }
    return names;
}

// HarnessReplay looks up folders by harness name, so a misspelt folder would be passed over
// silently; this test goes the other way, from folder to harness.
TEST(FuzzReplay, EveryCorpusAndFindingFolderBelongsToAHarness) {
    for (const char* root : {FUZZ_CORPUS, FUZZ_REGRESSIONS}) {
        for (const std::string& name : subfolders(root)) {
            EXPECT_TRUE(harnesses().count(name)) << root << "/" << name << " has no harness";
        }
    }
}

class HarnessReplay : public testing::TestWithParam<std::string> {};

TEST_P(HarnessReplay, SeedsAndFindingsRunClean) {
    // The parameters are this map's own keys, so at() finds each of them.
    const harness run = harnesses().at(GetParam());
    const std::vector<fs::path> seeds = files_in(fs::path(FUZZ_CORPUS) / GetParam());
    // Not fatal, so the findings are still replayed when there are no seeds.
    EXPECT_FALSE(seeds.empty()) << "every target needs seeds";
    std::vector<fs::path> inputs = seeds;
    for (const fs::path& finding : files_in(fs::path(FUZZ_REGRESSIONS) / GetParam())) inputs.push_back(finding);
    for (const fs::path& path : inputs) {
        // Names the input file in the message of a check that fails during the run.
        SCOPED_TRACE(path.string());
        const std::vector<std::uint8_t> bytes = test_support::read_file(path);
        run(bytes);
    }
}

std::vector<std::string> harness_names() {
    std::vector<std::string> names;
    for (const auto& [name, run] : harnesses()) names.push_back(name);
    return names;
}

// Target names are C++ identifiers and unique as map keys, which is what GoogleTest asks of a
// parameter's name.
INSTANTIATE_TEST_SUITE_P(Targets, HarnessReplay, testing::ValuesIn(harness_names()),
                         [](const testing::TestParamInfo<std::string>& target) { return target.param; });

}  // namespace
