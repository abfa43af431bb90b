// The names the programs give their output files: inputs of one stem never
// write over each other, and the names come in one pass over the inputs.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/output_folder.h"

namespace {

struct naming_case {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> stems;
    std::vector<std::string> taken_by;
};

TEST(InputNames, LaterInputsOfAStemGetTheFirstSuffixNoInputHas) {
    const naming_case cases[] = {
        {"distinct stems", {"a.tap", "b/c.bin"}, {"a", "c"}, {"", ""}},
        {"one stem thrice", {"a/pv.tap", "b/pv.tap", "c/pv.vic"}, {"pv", "pv-2", "pv-3"}, {"", "a/pv.tap", "a/pv.tap"}},
        {"a suffix an input has by nature",
         {"a/pv.tap", "b/pv.tap", "pv-2.tap", "c/pv.tap"},
         {"pv", "pv-3", "pv-2", "pv-4"},
         {"", "a/pv.tap", "", "a/pv.tap"}},
        {"the natural one comes later and is taken by then",
         {"x.tap", "y/x.tap", "x-3.tap", "x-3.bin", "z/x.tap"},
         {"x", "x-2", "x-3", "x-3-2", "x-4"},
         {"", "x.tap", "", "x-3.tap", "x.tap"}},
        {"two stems interleaved",
         {"a/s.tap", "a/t.tap", "b/s.tap", "b/t.tap", "c/s.tap"},
         {"s", "t", "s-2", "t-2", "s-3"},
         {"", "", "a/s.tap", "a/t.tap", "a/s.tap"}},
    };
    for (const naming_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<common::named_input> named = common::name_inputs(c.files);
        ASSERT_EQ(named.size(), c.files.size());
        for (std::size_t i = 0; i < named.size(); ++i) {
            EXPECT_EQ(named[i].path, c.files[i]);
            EXPECT_EQ(named[i].stem, c.stems[i]) << i;
            EXPECT_EQ(named[i].taken_by, c.taken_by[i]) << i;
        }
    }
}

// Found by a user: 16,000 inputs named d*/cover.jpg took 15-25 s before any
// work, each one searching the suffixes from 2 up. Two hundred thousand
// would take hours that way; named in one pass they take a moment.
TEST(InputNames, ManyInputsOfOneStemAreNamedInOnePass) {
    constexpr int count = 200000;
    std::vector<std::string> files;
    files.reserve(count);
    for (int i = 0; i < count; ++i) files.push_back("d" + std::to_string(i) + "/cover.jpg");
    const std::vector<common::named_input> named = common::name_inputs(files);
    ASSERT_EQ(named.size(), files.size());
    EXPECT_EQ(named.front().stem, "cover");
    EXPECT_EQ(named.back().stem, "cover-" + std::to_string(count));
    std::set<std::string> stems;
    for (const common::named_input& input : named) stems.insert(input.stem);
    EXPECT_EQ(stems.size(), files.size());
}

}  // namespace
