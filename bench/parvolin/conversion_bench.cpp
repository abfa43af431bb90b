// Time of the whole conversion of one photograph (colour matching,
// dithering and VRAM reordering) in the main modes. Decoding and scaling
// happen once, outside the timing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/unique_file.h"
#include "parvolin/convert/dither.h"
#include "parvolin/convert/match.h"
#include "parvolin/convert/reorder.h"
#include "tests/parvolin/jpeg_fixture.h"
#include "tests/parvolin/parvolin_support.h"

namespace {

const char* const photo = PARVOLIN_SAMPLES "/astronaut.jpg";

void convert_photo(benchmark::State& state, std::vector<std::string> switches) {
    switches.push_back(photo);
    const parvolin::settings config = parvolin_test::configure(switches);
    common::unique_file sink = common::open_file("/dev/null", "w");
    auto scaled = std::make_unique<parvolin::work_raster>();
    auto raster = std::make_unique<parvolin::work_raster>();
    auto cells = std::make_unique<parvolin::cell_table>();
    parvolin::colour_work work;
    parvolin::display_buffer view(config.width, config.height, parvolin::rgb888_format);
    parvolin_test::load_scaled_photo(config, photo, *scaled);
    for (auto _ : state) {
        state.PauseTiming();
        *raster = *scaled;
        cells->clear();
        state.ResumeTiming();
        parvolin::match_picture(config, *raster, *cells, work, view, {}, sink.get());
        parvolin::dither_picture(config, *raster, *cells, work, view);
        parvolin::reorder_vram(config, *cells, work);
        benchmark::DoNotOptimize(cells->at(0, 0).attr);
    }
}

BENCHMARK_CAPTURE(convert_photo, zx_default, std::vector<std::string>{})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(convert_photo, zx_b66, std::vector<std::string>{"-b66"})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(convert_photo, zx_a1, std::vector<std::string>{"-a1"})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(convert_photo, c64, std::vector<std::string>{"-v"})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(convert_photo, c64_a1, std::vector<std::string>{"-v", "-a1"})->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
