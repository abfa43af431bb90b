// The plain conversion against the program's: colour matching, dithering
// and VRAM reordering of one photograph in the five main modes and two in
// light (--mix light), by the
// plain transcription kept with the tests, by the program, and by the
// program's search without vector instructions on one thread (what a
// build for a machine without them runs), timed side by side in processor
// time (every thread counts), with the ratios and a check that all give
// the same screen bytes. Decoding and scaling happen once per mode,
// outside the timing.
//
//   parvolin_search_bench [photo.jpg] [rounds]
//
// Each round runs the plain conversion once and the program's several
// times; the best time of each counts, so that other work on the machine
// weighs on both alike.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/number.h"
#include "parvolin/convert/colour_search.h"
#include "parvolin/convert/conversion.h"
#include "parvolin/convert/dither.h"
#include "parvolin/convert/light.h"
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
    {"ZX default", {}, 3},
    {"ZX -b66", {"-b66"}, 3},
    {"ZX -a1", {"-a1"}, 3},
    {"C-64 -v", {"-v"}, 2},
    {"C-64 -v -a1", {"-v", "-a1"}, 2},
    {"ZX light", {"--mix=light"}, 3},
    {"C-64 light", {"-v", "--mix=light"}, 2},
};

constexpr int fast_runs_per_round = 20;

using conversion = void (*)(const parvolin::conversion_request& config, parvolin::work_raster& raster,
                            parvolin::cell_table& cells);

// In light the raster is light before the matching, as run_conversion has it.
void to_light(const parvolin::conversion_request& config, parvolin::work_raster& raster) {
    if (config.mix == parvolin::colour_mix::light) parvolin::raster_to_light(config, raster);
}

void plain_conversion(const parvolin::conversion_request& config, parvolin::work_raster& raster,
                      parvolin::cell_table& cells) {
    to_light(config, raster);
    parvolin_reference::match_picture(config, raster, cells);
    parvolin_reference::dither_picture(config, raster, cells);
    parvolin::colour_work work;
    parvolin::reorder_vram(config, cells, work);
}

void fast_conversion(const parvolin::conversion_request& config, parvolin::work_raster& raster,
                     parvolin::cell_table& cells) {
    parvolin::colour_work work;
    parvolin::rgb_picture shown(config.width(), config.height());
    parvolin::conversion_observer quiet;
    parvolin::run_conversion(config, raster, cells, work, shown, quiet);
}

// The program's conversion with the search's lanes in plain code, one
// thread, cells in the program's order.
void conversion_without_vectors(const parvolin::conversion_request& config, parvolin::work_raster& raster,
                                parvolin::cell_table& cells) {
    to_light(config, raster);
    parvolin::colour_work work;
    const parvolin::search_tables tables(config);
    parvolin::colour_search search(tables, parvolin::search_kernel::scalar);
    for (int row = parvolin::used_cell_rows(config) - 1; row >= 0; --row) {
        for (int col = parvolin::used_cell_columns(config) - 1; col >= 0; --col) {
            search.match(raster, cells, work, row, col);
        }
    }
    parvolin::rgb_picture shown(config.width(), config.height());
    parvolin::dither_picture(config, raster, cells, work, shown);
    parvolin::reorder_vram(config, cells, work);
}

double processor_ms() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return 1e3 * static_cast<double>(now.tv_sec) + 1e-6 * static_cast<double>(now.tv_nsec);
}

struct timed_result {
    double best_ms = 1e300;
    std::vector<std::uint8_t> screens;
};

void run(conversion convert, const parvolin::conversion_request& config, const parvolin::work_raster& scaled,
         timed_result& result) {
    auto raster = std::make_unique<parvolin::work_raster>(scaled);
    auto cells = std::make_unique<parvolin::cell_table>();
    const double start = processor_ms();
    convert(config, *raster, *cells);
    result.best_ms = std::min(result.best_ms, processor_ms() - start);
    result.screens = parvolin::encode_screens(config.target, config.cell_height, *cells);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string photo = argc > 1 ? argv[1] : PARVOLIN_SAMPLES "/astronaut.jpg";
    const int rounds = argc > 2 ? std::max(1, common::read_number(argv[2])) : 0;
    std::printf("%s, processor time\n%-12s %14s %10s %9s %14s %9s  %s\n", photo.c_str(), "mode", "reference ms",
                "fast ms", "ratio", "no-vector ms", "ratio", "screen bytes");
    bool all_identical = true;
    for (const mode& m : modes) {
        std::vector<std::string> switches = m.switches;
        switches.push_back(photo);
        const parvolin::conversion_request config = parvolin_test::configure(switches);
        auto scaled = std::make_unique<parvolin::work_raster>();
        parvolin_test::load_scaled_photo(config, photo, *scaled);
        timed_result plain;
        timed_result fast;
        timed_result without_vectors;
        for (int round = 0; round < (rounds ? rounds : m.plain_rounds); ++round) {
            run(plain_conversion, config, *scaled, plain);
            for (int i = 0; i < fast_runs_per_round; ++i) run(fast_conversion, config, *scaled, fast);
            for (int i = 0; i < fast_runs_per_round / 4; ++i) {
                run(conversion_without_vectors, config, *scaled, without_vectors);
            }
        }
        const bool identical = plain.screens == fast.screens && plain.screens == without_vectors.screens;
        all_identical = all_identical && identical;
        std::printf("%-12s %14.1f %10.2f %8.1fx %14.2f %8.1fx  %s\n", m.name, plain.best_ms, fast.best_ms,
                    plain.best_ms / fast.best_ms, without_vectors.best_ms, plain.best_ms / without_vectors.best_ms,
                    identical ? "identical" : "DIFFERENT");
        std::fflush(stdout);
    }
    return all_identical ? 0 : 1;
}
