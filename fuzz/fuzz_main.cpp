// libFuzzer's entry point; FUZZ_HARNESS names the harness this target runs.

#include "fuzz/harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FUZZ_HARNESS(fuzz::input(data, size));
    return 0;
}
