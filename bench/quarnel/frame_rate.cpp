// quarnel against the floor set by libpng: the same frames decoded one after
// another on one thread, then quarnel over them with one worker (its serial
// path) and with a worker per available processor. Frames are decoded side
// by side, so with several processors quarnel can take less time than the
// plain decode; on one it cannot.
//
// Then a film: `quarnel --video` on a 1280 x 720 H.264 clip against the
// road it replaces, ffmpeg writing the same frames as PNG files and
// quarnel reading them, in frames a second; the clip is ffmpeg's moving
// test picture with grain over it, which neither the video nor the PNG
// encoder squeezes more than camera pictures.
//
//   quarnel_frame_rate [frames per size] [rounds]
//
// The best of the rounds counts. Run it under `taskset -c 0` and
// `taskset -c 0,1` to see one processor against two: quarnel takes its
// worker count from the processors it may run on.

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/number.h"
#include "common/png_writer.h"
#include "common/unique_file.h"
#include "quarnel/frame_encoder.h"
#include "quarnel/frame_source.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Smooth shapes with fine grain, moving from frame to frame, so that the
// PNG encoder cannot squeeze the frames more than camera pictures.
std::vector<std::uint8_t> photo_like_frame(std::uint32_t w, std::uint32_t h, int frame) {
    std::vector<std::uint8_t> rgb(std::size_t{w} * h * 3);
    std::uint32_t grain = 12345u + static_cast<std::uint32_t>(frame);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            grain = grain * 1103515245u + 12345u;
            const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
            const double t = frame * 0.05;
            const int noise = static_cast<int>((grain >> 16) % 13) - 6;
            const double base[3] = {128 + 100 * std::sin(6 * u + t) * std::cos(4 * v),
                                    128 + 90 * std::sin(9 * v - t + 3 * u), 128 + 110 * std::cos(5 * (u + v) + 2 * t)};
            for (std::size_t c = 0; c < 3; ++c) {
                const int value = static_cast<int>(base[c]) + noise;
                rgb[(std::size_t{y} * w + x) * 3 + c] = static_cast<std::uint8_t>(value < 0     ? 0
                                                                                  : value > 255 ? 255
                                                                                                : value);
            }
        }
    }
    return rgb;
}

std::string frame_name(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "%08d.png", number);
    return name;
}

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// The whole frame in one call, as a program that wants nothing but the
// pixels decodes it.
bool decode_with_libpng(const std::filesystem::path& path) {
    common::unique_file file = common::open_file(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) return false;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_png(png, info, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_STRIP_ALPHA, nullptr);
    const bool decoded = png_get_rows(png, info) != nullptr;
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

double decode_all(const std::filesystem::path& dir, int frames) {
    const auto start = clock_type::now();
    for (int n = 1; n <= frames; ++n) {
        if (!decode_with_libpng(dir / frame_name(n))) {
            std::fprintf(stderr, "cannot decode %s\n", frame_name(n).c_str());
            std::exit(1);
        }
    }
    return seconds_since(start);
}

// The frame encoder in this process, one frame after another on this
// thread: the decode and the encoder's own work, without a program's start.
double encode_in_process(const std::filesystem::path& dir, int frames) {
    const quarnel::command_line line;
    quarnel::interframe_state history;
    const auto start = clock_type::now();
    for (int n = 1; n <= frames; ++n) {
        common::unique_file file = common::open_file((dir / frame_name(n)).c_str(), "rb");
        quarnel::prepared_frame frame;
        frame.name = quarnel::make_name_block(n);
        if (!file) std::exit(1);
        quarnel::prepare_frame_from(file.get(), line, frame);
        const quarnel::finished_frame finished = quarnel::finish_frame(frame, line, history);
        if (finished.bin_record.empty()) std::exit(1);
    }
    return seconds_since(start);
}

// A whole run of quarnel over the frames; `threads` sets QUARNEL_THREADS,
// null leaves the worker count to quarnel.
double run_quarnel(const std::filesystem::path& dir, int frames, const char* threads) {
    std::filesystem::remove(dir / "stream.bin");
    std::filesystem::remove(dir / "stream.tap");
    test_support::run_options options;
    options.cwd = dir;
    options.environment = {threads ? std::string("QUARNEL_THREADS=") + threads : "QUARNEL_THREADS"};
    const auto start = clock_type::now();
    const test_support::run_result run =
        test_support::run_program(QUARNEL_PROGRAM, {"1", std::to_string(frames)}, options);
    const double elapsed = seconds_since(start);
    if (run.status != 0) {
        std::fprintf(stderr, "quarnel failed\n%s", run.err.c_str());
        std::exit(1);
    }
    return elapsed;
}

void run_or_exit(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& dir) {
    test_support::run_options options;
    options.cwd = dir;
    options.environment = {"QUARNEL_THREADS"};
    const test_support::run_result run = test_support::run_program(program, args, options);
    if (run.status != 0) {
        std::fprintf(stderr, "%s failed\n%s%s", program.c_str(), run.out.c_str(), run.err.c_str());
        std::exit(1);
    }
}

// `frames` frames at 12.5 a second, from a 25 frames a second H.264 clip.
void film_path_against_png_route(const std::filesystem::path& dir, int frames, int rounds) {
    const std::filesystem::path film = dir / "film.mp4";
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", frames / 12.5);
    run_or_exit(
        FFMPEG_PROGRAM,
        {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25,noise=alls=12:allf=t",
         "-t", seconds, "-c:v", "libx264", "-pix_fmt", "yuv420p", film.string()},
        dir);
    double best_film = 1e30, best_route = 1e30;
    for (int round = 0; round < rounds; ++round) {
        for (const char* name : {"stream.bin", "stream.tap"}) std::filesystem::remove(dir / name);
        auto start = clock_type::now();
        run_or_exit(QUARNEL_PROGRAM, {"--video", film.string()}, dir);
        best_film = std::min(best_film, seconds_since(start));

        for (const char* name : {"stream.bin", "stream.tap"}) std::filesystem::remove(dir / name);
        start = clock_type::now();
        run_or_exit(FFMPEG_PROGRAM,
                    {"-nostdin", "-v", "error", "-y", "-i", film.string(), "-vf", "fps=12.5,format=rgb24", "%08d.png"},
                    dir);
        run_or_exit(QUARNEL_PROGRAM, {"1", std::to_string(frames)}, dir);
        best_route = std::min(best_route, seconds_since(start));
        for (int n = 1; n <= frames; ++n) std::filesystem::remove(dir / frame_name(n));
    }
    std::printf("\nfilm, 1280x720 H.264, %d frames at 12.5 a second (best of %d rounds)\n", frames, rounds);
    std::printf("  quarnel --video FILM                  %8.1f ms  %6.1f frames a second\n", 1000 * best_film,
                frames / best_film);
    std::printf("  ffmpeg to PNG files, then quarnel 1 N %8.1f ms  %6.1f frames a second\n", 1000 * best_route,
                frames / best_route);
    std::printf("  the film path is %.2f times as fast\n", best_route / best_film);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, common::read_number(argv[1])) : 40;
    const int rounds = argc > 2 ? std::max(1, common::read_number(argv[2])) : 5;
    const test_support::scratch_dir scratch;
    const std::filesystem::path& dir = scratch.path();
    const unsigned workers = quarnel::available_processors();

    std::printf("%u processor(s) available; best of %d rounds\n", workers, rounds);
    std::printf("%-10s %6s %11s %22s %22s %22s\n", "frames", "count", "libpng ms", "encoder in process ms",
                "quarnel 1 worker ms", "quarnel all ms");
    for (auto [w, h] : {std::pair{320u, 240u}, {1280u, 720u}, {1920u, 1080u}}) {
        for (int n = 1; n <= frames; ++n) {
            const common::result<void> written =
                common::write_png_rgb((dir / frame_name(n)).string(), w, h, photo_like_frame(w, h, n));
            if (!written) {
                std::fprintf(stderr, "%s\n", written.error().c_str());
                return 1;
            }
        }
        double best_decode = 1e30, best_encoder = 1e30, best_serial = 1e30, best_parallel = 1e30;
        for (int round = 0; round < rounds; ++round) {
            best_decode = std::min(best_decode, decode_all(dir, frames));
            best_encoder = std::min(best_encoder, encode_in_process(dir, frames));
            best_serial = std::min(best_serial, run_quarnel(dir, frames, "1"));
            best_parallel = std::min(best_parallel, run_quarnel(dir, frames, nullptr));
        }
        char size[16];
        std::snprintf(size, sizeof size, "%ux%u", w, h);
        const auto column = [best_decode](double seconds) {
            std::printf(" %14.1f (%5.2f)", 1000 * seconds, seconds / best_decode);
        };
        std::printf("%-10s %6d %11.1f", size, frames, 1000 * best_decode);
        column(best_encoder);
        column(best_serial);
        column(best_parallel);
        std::printf("\n");
    }
    std::printf("(in brackets: the time against the libpng decode of the same frames)\n");
    for (int n = 1; n <= frames; ++n) std::filesystem::remove(dir / frame_name(n));
    film_path_against_png_route(dir, frames, rounds);
    return 0;
}
