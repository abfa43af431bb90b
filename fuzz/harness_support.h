#pragma once
// What every harness needs: inputs as stdio streams, a sink for printed
// text, and a check that stops the run loudly.

#include <cstdint>
#include <cstdio>
#include <memory>

#include "common/unique_file.h"
#include "fuzz/harnesses.h"

namespace fuzz {

// The bytes as a file opened for reading; readers take stdio streams.
common::unique_file memory_file(input bytes);

// Swallows what the code under test prints.
std::FILE* null_output();

// Aborts with `what` when `sound` is false: an unsound outcome is a finding
// just like a crash.
void check(bool sound, const char* what);

// Pictures above this many pixels are skipped: decoding them takes too long
// for a fuzzing run. A limit of the harness, not of the programs.
inline constexpr std::uint64_t max_picture_pixels = std::uint64_t{1} << 20;

}  // namespace fuzz
