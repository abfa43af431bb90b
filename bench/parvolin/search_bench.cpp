// The plain conversion against the program's: colour matching, dithering
// and VRAM reordering of one photograph in the five main modes, by the
// plain transcription kept with the tests and by the program, timed side
// by side, with their ratio and a check that both give the same screen
// bytes. Decoding and scaling happen once per mode, outside the timing.
//
//   parvolin_search_bench [photo.jpg] [rounds]
//
// Each round runs the plain conversion once and the program's several
// times; the best time of each counts, so that other work on the machine
// weighs on both alike.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "parvolin/convert/conversion.h"
#include "parvolin/convert/reorder.h"
#include "parvolin/output/screen_file.h"
#include "tests/parvolin/jpeg_fixture.h"
#include "tests/parvolin/parvolin_support.h"
#include "tests/parvolin/reference_conversion.h"

namespace {

struct mode {
    const char* name;
    std::vector<std::string> switches;
    // The plain conversion of a C-64 picture takes seconds.
    int plain_rounds;
};

const mode modes[] = {
    {"ZX default", {}, 3},  {"ZX -b66", {"-b66"}, 3},          {"ZX -a1", {"-a1"}, 3},
    {"C-64 -v", {"-v"}, 2}, {"C-64 -v -a1", {"-v", "-a1"}, 2},
};

constexpr int fast_runs_per_round = 20;

using conversion = void (*)(const parvolin::settings& config, parvolin::work_raster& raster,
                            parvolin::cell_table& cells);

void plain_conversion(const parvolin::settings& config, parvolin::work_raster& raster, parvolin::cell_table& cells) {
    parvolin_reference::match_picture(config, raster, cells);
    parvolin_reference::dither_picture(config, raster, cells);
    parvolin::colour_work work;
    parvolin::reorder_vram(config, cells, work);
}

void fast_conversion(const parvolin::settings& config, parvolin::work_raster& raster, parvolin::cell_table& cells) {
    parvolin::colour_work work;
    parvolin::rgb_picture shown(config.width, config.height);
    parvolin::conversion_observer quiet;
    parvolin::run_conversion(config, raster, cells, work, shown, quiet);
}

struct timed_result {
    double best_ms = 1e300;
    std::vector<std::uint8_t> screens;
};

void run(conversion convert, const parvolin::settings& config, const parvolin::work_raster& scaled,
         timed_result& result) {
    auto raster = std::make_unique<parvolin::work_raster>(scaled);
    auto cells = std::make_unique<parvolin::cell_table>();
    const auto start = std::chrono::steady_clock::now();
    convert(config, *raster, *cells);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    result.best_ms = std::min(result.best_ms, elapsed.count());
    result.screens = parvolin::encode_screens(config, parvolin::prepare_tape_header(config), *cells);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string photo = argc > 1 ? argv[1] : PARVOLIN_SAMPLES "/astronaut.jpg";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 0;
    std::printf("%s\n%-12s %14s %10s %9s  %s\n", photo.c_str(), "mode", "reference ms", "fast ms", "ratio",
                "screen bytes");
    bool all_identical = true;
    for (const mode& m : modes) {
        std::vector<std::string> switches = m.switches;
        switches.push_back(photo);
        const parvolin::settings config = parvolin_test::configure(switches);
        auto scaled = std::make_unique<parvolin::work_raster>();
        parvolin_test::load_scaled_photo(config, photo, *scaled);
        timed_result plain;
        timed_result fast;
        for (int round = 0; round < (rounds ? rounds : m.plain_rounds); ++round) {
            run(plain_conversion, config, *scaled, plain);
            for (int i = 0; i < fast_runs_per_round; ++i) run(fast_conversion, config, *scaled, fast);
        }
        const bool identical = plain.screens == fast.screens;
        all_identical = all_identical && identical;
        std::printf("%-12s %14.1f %10.2f %8.1fx  %s\n", m.name, plain.best_ms, fast.best_ms,
                    plain.best_ms / fast.best_ms, identical ? "identical" : "DIFFERENT");
        std::fflush(stdout);
    }
    return all_identical ? 0 : 1;
}
