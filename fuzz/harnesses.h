#pragma once
// The fuzz harnesses: each takes one raw input, drives it through a reader
// and everything downstream of it the way the program does, and aborts when
// an outcome is unsound. libFuzzer calls them from fuzz_main.cpp; the test
// suites replay the seed corpora and every saved finding through the same
// functions.

#include <cstdint>
#include <span>

namespace fuzz {

using input = std::span<const std::uint8_t>;

// PNG bytes: one quarnel frame read, reduced and encoded.
void quarnel_frame(input bytes);

// Command-line arguments separated by NUL bytes: parvolin's switches and
// checks, then a conversion with the settings they give.
void parvolin_switches(input bytes);

// JPEG bytes: decoded and scaled into the work raster.
void parvolin_jpeg(input bytes);

// JPEG bytes: decoded and converted into the screens of the output file.
void parvolin_picture(input bytes);

// File bytes for scrview's readers, with everything they return rendered.
void scrview_tap(input bytes);
void scrview_stream(input bytes);
void scrview_c64(input bytes);
// File bytes recognised as scrview does, and read as each of the machines'
// picture files.
void scrview_detect(input bytes);

}  // namespace fuzz
