#include "fuzz/harness_support.h"

#include <cstdlib>

namespace fuzz {

common::unique_file memory_file(input bytes) {
    // fmemopen refuses an empty buffer; an empty file reads the same.
    if (bytes.empty()) return common::open_file("/dev/null", "rb");
    return common::unique_file(fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb"));
}

std::FILE* null_output() {
    static const common::unique_file sink = common::open_file("/dev/null", "w");
    return sink.get();
}

void check(bool sound, const char* what) {
    if (sound) return;
    std::fprintf(stderr, "harness check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz
