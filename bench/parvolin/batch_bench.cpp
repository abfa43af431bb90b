// Pictures per second of parvolin-batch over the sample photos, in the ZX
// Spectrum and the C-64 modes: the program as a user runs it, start-up,
// decoding, scaling, conversion and writing included (to /dev/null).
//
//   parvolin_batch_bench [rounds] [copies]
//
// Each run converts every sample photo `copies` times (default 5) in one
// process; beside it, the same pictures converted by one process per photo,
// as a shell loop would, which shows what one run saves (start-up, and the
// next photo read while one converts). Of `rounds` runs (default 3) the
// fastest counts, so that other work on the machine weighs as little as it
// can.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct mode {
    const char* name;
    std::vector<std::string> switches;
};

const mode modes[] = {
    {"ZX default", {}},
    {"ZX -b66", {"-b66"}},
    {"C-64 -v", {"-v"}},
    {"C-64 -v -a1", {"-v", "-a1"}},
};

std::vector<std::string> sample_photos() {
    std::vector<std::string> photos;
    for (const auto& entry : std::filesystem::directory_iterator(PARVOLIN_SAMPLES)) {
        if (entry.path().extension() == ".jpg") photos.push_back(entry.path().string());
    }
    std::sort(photos.begin(), photos.end());
    return photos;
}

// Seconds the program took, or a negative number when it failed.
double run_program(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed.count() : -1;
}

// The fastest of `rounds` times that every command took in turn, or a
// negative number when one failed.
double best_time(const std::vector<std::vector<std::string>>& commands, int rounds) {
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        double total = 0;
        for (const std::vector<std::string>& command : commands) {
            const double seconds = run_program(command);
            if (seconds < 0) return -1;
            total += seconds;
        }
        best = std::min(best, total);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int copies = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::vector<std::string> photos = sample_photos();
    std::printf("parvolin-batch over %zu sample photos x %d, best of %d runs\n", photos.size(), copies, rounds);
    std::printf("%-14s %9s %16s %16s %7s\n", "mode", "pictures", "one run: pic/s", "per photo: pic/s", "ratio");
    bool sound = true;
    for (const mode& m : modes) {
        std::vector<std::string> program = {PARVOLIN_BATCH_PROGRAM, "-o/dev/null"};
        program.insert(program.end(), m.switches.begin(), m.switches.end());
        std::vector<std::string> one_run = program;
        std::vector<std::vector<std::string>> per_photo;
        for (int i = 0; i < copies; ++i) {
            one_run.insert(one_run.end(), photos.begin(), photos.end());
            for (const std::string& photo : photos) {
                per_photo.push_back(program);
                per_photo.back().push_back(photo);
            }
        }
        const auto pictures = static_cast<double>(photos.size() * static_cast<std::size_t>(copies));
        const double together = best_time({one_run}, rounds);
        const double apart = best_time(per_photo, rounds);
        if (together < 0 || apart < 0) {
            std::printf("%-14s failed\n", m.name);
            sound = false;
            continue;
        }
        std::printf("%-14s %9.0f %16.1f %16.1f %6.2fx\n", m.name, pictures, pictures / together, pictures / apart,
                    apart / together);
        std::fflush(stdout);
    }
    return sound ? 0 : 1;
}
