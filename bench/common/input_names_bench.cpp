// Seconds parvolin-batch and scrview take over many inputs that share one
// stem (d1/cover.jpg, d2/cover.jpg, ...), beside as many inputs of distinct
// stems (d1/cover1.jpg, ...). The files do not exist: each is refused at
// once, so the time is the naming of the outputs and the refusals, and the
// two columns differ only by the naming.
//
//   input_names_bench [inputs]   (default 16000)

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/number.h"
#include "tests/support/run_program.h"

namespace {

std::vector<std::string> inputs(long count, bool one_stem) {
    std::vector<std::string> names;
    for (long i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        names.push_back("d" + n + "/cover" + (one_stem ? "" : n) + ".jpg");
    }
    return names;
}

double seconds_taken(const std::string& program, std::vector<std::string> args, const std::vector<std::string>& names) {
    args.insert(args.end(), names.begin(), names.end());
    const auto start = std::chrono::steady_clock::now();
    test_support::run_program(program, args);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? common::read_number_in_range(argv[1], 1, 100000).value_or(16000) : 16000;
    std::printf("%ld inputs         one stem   distinct stems   ratio\n", count);
    struct program {
        const char* name;
        std::string path;
        std::vector<std::string> args;
    };
    const program programs[] = {
        {"parvolin-batch", PARVOLIN_BATCH_PROGRAM, {"-o/dev/null", "--preview", "/tmp/input_names_bench"}},
        {"scrview", SCRVIEW_PROGRAM, {"-o", "/tmp/input_names_bench"}},
    };
    for (const program& p : programs) {
        const double same = seconds_taken(p.path, p.args, inputs(count, true));
        const double distinct = seconds_taken(p.path, p.args, inputs(count, false));
        std::printf("%-16s %8.2f s %12.2f s %9.1f\n", p.name, same, distinct, same / distinct);
    }
    return 0;
}
