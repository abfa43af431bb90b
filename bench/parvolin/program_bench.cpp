// The whole program against the plain conversion, in processor time: for
// each photo, mode and mix (--mix average, parvolin's, and --mix light),
// parvolin-batch converting that one photo in a
// process of its own (start-up, decoding, scaling, conversion, writing to
// /dev/null; every thread it runs counts), beside the plain transcription
// kept with the tests doing the same photo's decoding, scaling, matching,
// dithering and reordering in this process, with their ratio and a check
// that both give the same screen bytes. Both convert the photo's whole
// width from its top edge.
//
//   parvolin_program_bench [rounds] [photo.jpg...]
//
// The program runs `rounds` times (default 5) and its least processor time
// counts; the plain conversion of a C-64 photo takes many seconds and runs
// once. Processor time rather than elapsed time, so that other work on a
// shared machine weighs as little as it can; where it still does, count
// instructions instead (valgrind --tool=callgrind on parvolin-batch).

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/number.h"
#include "parvolin/convert/light.h"
#include "parvolin/convert/reorder.h"
#include "parvolin/output/screen_file.h"
#include "tests/parvolin/jpeg_fixture.h"
#include "tests/parvolin/parvolin_support.h"
#include "tests/parvolin/reference_conversion.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

struct mode {
    const char* name;
    std::vector<std::string> switches;
};

const parvolin::colour_mix mixes[] = {parvolin::colour_mix::average, parvolin::colour_mix::light};

const mode modes[] = {
    {"C-64 -v", {"-v"}},
    {"C-64 -v -a1", {"-v", "-a1"}},
    {"ZX default", {}},
    {"ZX -a1", {"-a1"}},
};

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + 1e-6 * static_cast<double>(time.tv_usec);
}

double children_seconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double own_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The plain conversion's screen bytes, and its processor time in `taken`.
std::vector<std::uint8_t> plain_conversion(const parvolin::conversion_request& config, const std::string& photo,
                                           double& taken) {
    const double start = own_seconds();
    auto raster = std::make_unique<parvolin::work_raster>();
    auto cells = std::make_unique<parvolin::cell_table>();
    parvolin_test::load_scaled_photo(config, photo, *raster);
    if (config.mix == parvolin::colour_mix::light) parvolin::raster_to_light(config, *raster);
    parvolin_reference::match_picture(config, *raster, *cells);
    parvolin_reference::dither_picture(config, *raster, *cells);
    parvolin::colour_work work;
    parvolin::reorder_vram(config, *cells, work);
    std::vector<std::uint8_t> screens = parvolin::encode_screens(config.target, config.cell_height, *cells);
    taken = own_seconds() - start;
    return screens;
}

// The least processor time of `rounds` runs of the program on one photo,
// or a negative number when one failed; the bytes it wrote in `written`.
double program_time(const std::vector<std::string>& switches, const std::string& photo, int rounds,
                    std::vector<std::uint8_t>& written) {
    const test_support::scratch_dir folder;
    const std::string output = (folder / "screens").string();
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        std::filesystem::remove(output);
        std::vector<std::string> arguments = switches;
        arguments.push_back("-o" + output);
        arguments.push_back(photo);
        const double before = children_seconds();
        const test_support::run_result run = test_support::run_program(PARVOLIN_BATCH_PROGRAM, arguments);
        const double taken = children_seconds() - before;
        if (run.status != 0) return -1;
        best = std::min(best, taken);
    }
    written = test_support::read_file(output);
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, common::read_number(argv[1])) : 5;
    std::vector<std::string> photos(argv + std::min(argc, 2), argv + argc);
    if (photos.empty()) photos.emplace_back(PARVOLIN_SAMPLES "/astronaut.jpg");
    std::printf("processor seconds, one photo per process; program: least of %d runs\n", rounds);
    std::printf("%-14s %-8s %-16s %10s %10s %9s  %s\n", "mode", "--mix", "photo", "plain s", "program s", "ratio",
                "screen bytes");
    bool all_identical = true;
    for (const std::string& photo : photos) {
        for (const mode& m : modes) {
            for (const parvolin::colour_mix mix : mixes) {
                std::vector<std::string> switches = m.switches;
                switches.push_back("--mix=" + std::string(formats::name_of(mix)));
                switches.push_back(photo);
                const parvolin::conversion_request config = parvolin_test::configure(switches);
                switches.pop_back();
                // The region the plain side scales: the whole width from the top.
                switches.push_back("--region");
                switches.push_back("0,0," + std::to_string(parvolin_test::decode(photo).picture.width));
                double plain = 0;
                const std::vector<std::uint8_t> expected = plain_conversion(config, photo, plain);
                std::vector<std::uint8_t> written;
                const double program = program_time(switches, photo, rounds, written);
                const bool identical = program >= 0 && written == expected;
                all_identical = all_identical && identical;
                std::printf("%-14s %-8s %-16s %10.3f %10.3f %8.1fx  %s\n", m.name, formats::name_of(mix),
                            std::filesystem::path(photo).filename().string().c_str(), plain, program, plain / program,
                            identical ? "identical" : "DIFFERENT");
                std::fflush(stdout);
            }
        }
    }
    return all_identical ? 0 : 1;
}
