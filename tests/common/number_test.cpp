// Numbers from the environment and long options: the whole text must be the
// number, blanks around it aside.

#include <gtest/gtest.h>

#include <optional>

#include "common/number.h"

namespace {

TEST(NumberInRange, TheWholeTextIsTheNumberBlanksAroundItAside) {
    const struct {
        const char* text;
        std::optional<long> value;
    } rows[] = {
        {"2", 2},       {" 2", 2},   {"+2", 2}, {"2 ", 2},    {" +2\t", 2}, {"2\n", 2},
        {"1024", 1024}, {"1", 1},    {"0", {}}, {"1025", {}}, {"-2", {}},   {"two", {}},
        {"3x", {}},     {"2 2", {}}, {"", {}},  {" ", {}},    {"+", {}},    {"99999999999999999999", {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(common::read_number_in_range(row.text, 1, 1024), row.value) << '"' << row.text << '"';
    }
}

}  // namespace
