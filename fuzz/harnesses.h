#pragma once
// The fuzz harnesses: each takes one raw input, drives it through a reader
// and everything downstream of it the way the program does, and aborts when
// an outcome is unsound. libFuzzer calls them from fuzz_main.cpp; the test
// suites replay the seed corpora and every saved finding through the same
// functions.

#include <cstdint>
#include <span>

// Every fuzz target, written once: its harness (a function of this
// namespace) and the libFuzzer options it runs with, `DICT/` standing for
// fuzz/dictionaries/. fuzz/CMakeLists.txt builds a target of each line, and
// the replay suite runs each one's corpus and findings.
#define FUZZ_TARGETS(X)                                                                                          \
    /* PNG bytes: one quarnel frame read, reduced and encoded. */                                                \
    X(quarnel_frame, "-max_len=65536 -dict=DICT/png.dict")                                                       \
    /* Command-line arguments separated by NUL bytes: parvolin's switches and checks, then a conversion with the \
       settings they give. Saturation limits far outside 0..255 leave the fast search nothing to prune: the      \
       harness's cell row is searched the plain way, for seconds, more on a busy machine. */                     \
    X(parvolin_switches, "-max_len=512 -dict=DICT/switches.dict -timeout=120")                                   \
    /* JPEG bytes: decoded and scaled into the work raster. */                                                   \
    X(parvolin_jpeg, "-max_len=65536 -dict=DICT/jpeg.dict")                                                      \
    /* JPEG bytes: decoded and converted into the screens of the output file. A whole conversion takes seconds   \
       under the sanitizers; the timeout leaves room for a busy machine. */                                      \
    X(parvolin_picture, "-max_len=65536 -dict=DICT/jpeg.dict -timeout=180")                                      \
    /* File bytes for scrview's readers, with everything they return rendered. */                                \
    X(scrview_tap, "-max_len=40000")                                                                             \
    X(scrview_stream, "-max_len=40000")                                                                          \
    X(scrview_c64, "-max_len=66000")                                                                             \
    /* File bytes recognised as scrview does, and read as each of the machines' picture files. */                \
    X(scrview_detect, "-max_len=66000")

namespace fuzz {

using input = std::span<const std::uint8_t>;

#define FUZZ_DECLARE_HARNESS(name, options) void name(input bytes);
FUZZ_TARGETS(FUZZ_DECLARE_HARNESS)
#undef FUZZ_DECLARE_HARNESS

}  // namespace fuzz
