#pragma once
// What the scrview suites share: parvolin's conversion request for a mode, files of
// screens made from random cells, and scrview run in a scratch folder.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "parvolin/cli/command_line.h"
#include "parvolin/convert/cell.h"
#include "parvolin/output/screen_file.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace scrview_test {

using colour = test_support::rgb_image::colour;
using test_support::scratch_dir;

inline parvolin::conversion_request configured(std::vector<std::string> switches) {
    switches.insert(switches.begin(), "parvolin");
    switches.push_back("picture.jpg");
    std::vector<char*> argv;
    argv.reserve(switches.size());
    for (std::string& s : switches) argv.push_back(s.data());
    std::FILE* quiet = std::fopen("/dev/null", "w");
    parvolin::conversion_request config =
        parvolin::read_command_line(static_cast<int>(argv.size()), argv.data(), quiet).request;
    std::fclose(quiet);
    return config;
}

// A shell command line run in the folder; "$0" in it names scrview.
inline test_support::run_result run_shell(const scratch_dir& dir, const std::string& command,
                                          std::vector<std::string> args = {}) {
    test_support::run_options options;
    options.cwd = dir.path();
    args.insert(args.begin(), {"-c", command, SCRVIEW_PROGRAM});
    return test_support::run_program("/bin/sh", args, options);
}

inline test_support::run_result run_scrview(const scratch_dir& dir, const std::vector<std::string>& args) {
    test_support::run_options options;
    options.cwd = dir.path();
    return test_support::run_program(SCRVIEW_PROGRAM, args, options);
}

inline colour as_colour(const parvolin::rgb& c) { return {c.red, c.green, c.blue}; }

inline void fill_random_cells(const parvolin::conversion_request& config, parvolin::cell_table& cells, unsigned seed) {
    std::mt19937 random(seed);
    for (int r = 0; r < config.height() / config.cell_height; ++r) {
        for (int c = 0; c < config.width() / 8; ++c) {
            parvolin::cell& cell = cells.at(r, c);
            for (auto& screen : cell.bitmap) {
                for (int line = 0; line < config.cell_height; ++line) {
                    screen[static_cast<std::size_t>(line)] = static_cast<std::uint8_t>(random());
                }
            }
            // Flash stays clear on the ZX Spectrum; any byte is a valid C-64 colour pair.
            for (auto& a : cell.attr)
                a = static_cast<std::uint8_t>((config.target == formats::c64) ? random() : random() & 0x7F);
        }
    }
}

// One picture of random cells in a mode, as parvolin writes it, with the
// bytes of its even and odd screen.
struct random_picture {
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> even;
    std::vector<std::uint8_t> odd;
};

inline random_picture make_random_picture(const std::vector<std::string>& switches, unsigned seed) {
    const parvolin::conversion_request config = configured(switches);
    auto cells = std::make_unique<parvolin::cell_table>();
    fill_random_cells(config, *cells, seed);
    return {parvolin::encode_screens(config.target, config.cell_height, *cells),
            parvolin::screen_bytes(config.target, config.cell_height, *cells, parvolin::pair_screen::even),
            parvolin::screen_bytes(config.target, config.cell_height, *cells, parvolin::pair_screen::odd)};
}

// One file of the pictures, one after another.
inline std::vector<std::uint8_t> concatenated(const std::vector<random_picture>& pictures) {
    std::vector<std::uint8_t> bytes;
    for (const random_picture& p : pictures) bytes.insert(bytes.end(), p.file.begin(), p.file.end());
    return bytes;
}

}  // namespace scrview_test
