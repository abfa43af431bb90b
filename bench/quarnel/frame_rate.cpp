// Frames per second of quarnel against the floor set by libpng: the same
// frames decoded alone. The encoder's own work is the difference.
//
// A run of quarnel also pays once for starting the process (loading the
// shared libraries) and for its first, cold frame, which the decoding loop
// here has long paid. So the frame time is taken from the difference
// between a run over all frames and a run over the first alone, and the
// fixed cost of a run is shown apart.
//
//   quarnel_frame_rate [frames per size] [rounds]

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "common/unique_file.h"
#include "quarnel/png_frame.h"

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
                                    128 + 90 * std::sin(9 * v - t + 3 * u),
                                    128 + 110 * std::cos(5 * (u + v) + 2 * t)};
            for (int c = 0; c < 3; ++c) {
                const int value = static_cast<int>(base[c]) + noise;
                rgb[(std::size_t{y} * w + x) * 3 + c] = static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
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

double decode_all(const std::filesystem::path& dir, int frames) {
    const auto start = clock_type::now();
    for (int n = 1; n <= frames; ++n) {
        common::unique_file file = common::open_file((dir / frame_name(n)).c_str(), "rb");
        quarnel::png_frame frame;
        if (!file || !frame.read_header(file.get()) ||
            frame.read_rows([](std::uint32_t, const std::uint8_t*) {}) != quarnel::png_frame::outcome::done) {
            std::fprintf(stderr, "cannot decode %s\n", frame_name(n).c_str());
            std::exit(1);
        }
    }
    return seconds_since(start);
}

double run_quarnel(const std::filesystem::path& dir, int frames) {
    std::filesystem::remove(dir / "stream.bin");
    std::filesystem::remove(dir / "stream.tap");
    const std::string last = std::to_string(frames);
    std::fflush(stdout);  // the child must not inherit unwritten table lines
    const auto start = clock_type::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || !freopen("/dev/null", "w", stdout)) _exit(127);
        execl(QUARNEL_PROGRAM, QUARNEL_PROGRAM, "1", last.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double elapsed = seconds_since(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "quarnel failed\n");
        std::exit(1);
    }
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(2, std::atoi(argv[1])) : 30;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    char pattern[] = "/tmp/quarnel-bench-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);

    std::printf("%-10s %8s %14s %14s %10s %9s %12s\n", "frames", "count", "libpng ms/fr", "quarnel ms/fr",
                "quarnel fps", "encoder", "ms per run");
    for (auto [w, h] : {std::pair{1920u, 1080u}, {320u, 240u}}) {
        for (int n = 1; n <= frames; ++n) {
            std::string error;
            if (!common::write_png_rgb((dir / frame_name(n)).string(), w, h, photo_like_frame(w, h, n), error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
        }
        double best_decode = 1e30, best_run = 1e30, best_single = 1e30;
        for (int round = 0; round < rounds; ++round) {
            best_decode = std::min(best_decode, decode_all(dir, frames));
            best_run = std::min(best_run, run_quarnel(dir, frames));
            best_single = std::min(best_single, run_quarnel(dir, 1));
        }
        const double decode_ms = 1000 * best_decode / frames;
        const double encode_ms = 1000 * (best_run - best_single) / (frames - 1);
        const double per_run_ms = 1000 * best_single - encode_ms;
        char size[16];
        std::snprintf(size, sizeof size, "%ux%u", w, h);
        std::printf("%-10s %8d %14.3f %14.3f %10.1f %+8.1f%% %12.1f\n", size, frames, decode_ms, encode_ms,
                    1000 / encode_ms, 100 * (encode_ms - decode_ms) / decode_ms, per_run_ms);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
