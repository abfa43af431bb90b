// Time of the whole conversion of one photograph (colour matching,
// dithering and VRAM reordering) in the main modes. Decoding and scaling
// happen once, outside the timing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/unique_file.h"
#include "parvolin/convert/dither.h"
#include "parvolin/convert/match.h"
#include "parvolin/convert/reorder.h"
#include "parvolin/view/picture_decoder.h"

namespace {

const char* const photo = PARVOLIN_SAMPLES "/astronaut.jpg";

parvolin::settings configure(std::vector<std::string> switches) {
    switches.insert(switches.begin(), "parvolin");
    switches.push_back("astronaut.jpg");
    std::vector<char*> argv;
    for (std::string& argument : switches) argv.push_back(argument.data());
    argv.push_back(nullptr);
    parvolin::settings config;
    const int argc = static_cast<int>(switches.size());
    parvolin::parse_switches(config, argc, argv.data(), stdout);
    parvolin::check_settings(config, argc, argv.data(), stdout);
    return config;
}

const parvolin::source_picture& decoded_photo() {
    static const parvolin::source_picture picture = [] {
        common::unique_file file = common::open_file(photo, "rb");
        if (!file) throw std::runtime_error(std::string("cannot open ") + photo);
        parvolin::picture_decoder decoder(file.get());
        parvolin::source_picture decoded(decoder.width(), decoder.height());
        parvolin::display_buffer view(static_cast<int>(decoder.width()), static_cast<int>(decoder.height()),
                                      parvolin::rgb888_format);
        decoder.load_picture(decoded, view);
        decoder.finish();
        return decoded;
    }();
    return picture;
}

void convert_photo(benchmark::State& state, std::vector<std::string> switches) {
    const parvolin::settings config = configure(std::move(switches));
    const parvolin::source_picture& picture = decoded_photo();
    common::unique_file sink = common::open_file("/dev/null", "w");
    auto scaled = std::make_unique<parvolin::work_raster>();
    auto raster = std::make_unique<parvolin::work_raster>();
    auto cells = std::make_unique<parvolin::cell_table>();
    parvolin::colour_work work;
    parvolin::display_buffer view(config.width, config.height, parvolin::rgb888_format);
    parvolin::scale_selection(config, picture, {0, 0, static_cast<int>(picture.width)}, *scaled, *cells, view,
                              sink.get());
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
