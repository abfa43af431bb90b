#pragma once
// What the slideshow and player tapes share: a BASIC program that runs by
// itself, then the machine code it starts, then the pictures or frames.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "tape/tap_reader.h"

namespace test_support {

// The tape reads whole with `blocks` blocks, every checksum right; block 0
// heads a program that starts at line 10 and block 2 heads code loading at
// `code_start`. Fails the calling test otherwise (wrap the call in
// ASSERT_NO_FATAL_FAILURE).
inline void expect_loader_then_code(const tape::tap_contents& read, std::size_t blocks, std::uint16_t code_start) {
    ASSERT_TRUE(read.end.ok()) << read.end.error();
    ASSERT_EQ(read.blocks.size(), blocks);
    for (const tape::block& b : read.blocks) EXPECT_TRUE(b.checksum_ok) << "block at " << b.offset;

    const auto program = tape::read_code_header(read.blocks[0]);
    ASSERT_TRUE(program.has_value());
    EXPECT_EQ(program->type, 0);
    EXPECT_EQ(program->data_length, read.blocks[1].contents.size());
    EXPECT_EQ(program->start_address, 10) << "the line that runs by itself";

    const auto code = tape::read_code_header(read.blocks[2]);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->type, 3);
    EXPECT_EQ(code->start_address, code_start);
    EXPECT_EQ(code->data_length, read.blocks[3].contents.size());
}

}  // namespace test_support
