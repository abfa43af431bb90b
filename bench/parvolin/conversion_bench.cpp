// Time of the whole conversion of one photograph (colour matching,
// dithering and VRAM reordering) in the main modes. Decoding and scaling
// happen once, outside the timing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "parvolin/convert/conversion.h"
#include "tests/parvolin/jpeg_fixture.h"
#include "tests/parvolin/parvolin_support.h"

namespace {

const char* const photo = PARVOLIN_SAMPLES "/astronaut.jpg";

// Takes the switches by value, so adding the photo's name changes only this call's copy and not
// the list held by the registered case.
void convert_photo(benchmark::State& state, std::vector<std::string> switches) {
    switches.push_back(photo);
    const parvolin::conversion_request config = parvolin_test::configure(switches);
    const parvolin_test::decoded source = parvolin_test::decode(photo);
    // Starts at the top left corner and spans the picture's full width, so nothing is cropped at
    // the sides.
    const parvolin::selection whole_width{0, 0, static_cast<int>(source.picture.width)};
    parvolin::converter conversion(config);
    parvolin::conversion_observer quiet;
    for (auto _ : state) {
        // The dithering changes the raster in place, so each round must scale the photo afresh;
        // otherwise the second round would convert an already dithered picture. The pause keeps
        // that scaling out of the figure.
        state.PauseTiming();
        conversion.scale(source.picture, whole_width, quiet);
        state.ResumeTiming();
        conversion.convert(quiet);
        // Using one cell of the result keeps the compiler from dropping the conversion as unused
        // work.
        benchmark::DoNotOptimize(conversion.cells().at(0, 0).attr);
    }
}

// The minimum of one second counts timed work only, so a case runs longer than that by its paused
// scaling.
BENCHMARK_CAPTURE(convert_photo, zx_default, std::vector<std::string>{})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(convert_photo, zx_b66, std::vector<std::string>{"-b66"})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(convert_photo, zx_a1, std::vector<std::string>{"-a1"})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(convert_photo, c64, std::vector<std::string>{"-v"})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(convert_photo, c64_a1, std::vector<std::string>{"-v", "-a1"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
