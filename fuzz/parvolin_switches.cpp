// parvolin's command line: the input is split at NUL bytes into arguments.
// Whatever the switches and checks accept must leave settings the rest of
// the program can work with, so an accepted command line is also taken
// through a conversion of a fixed picture.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/harness_support.h"
#include "fuzz/parvolin_harness.h"
#include "parvolin/convert/colour_search.h"
#include "parvolin/convert/conversion.h"
#include "tests/parvolin/parvolin_support.h"
#include "tests/parvolin/reference_conversion.h"

namespace fuzz {
namespace {

constexpr std::size_t max_arguments = 63;  // after the program name

// The program's arguments after its name: the input split at NUL bytes.
std::vector<std::string> split_arguments(input bytes) {
    std::vector<std::string> arguments;
    std::string current;
    for (std::uint8_t byte : bytes) {
        if (arguments.size() == max_arguments) return arguments;
        if (byte != 0) {
            current.push_back(static_cast<char>(byte));
            continue;
        }
        arguments.push_back(current);
        current.clear();
    }
    if (!current.empty()) arguments.push_back(current);
    return arguments;
}

bool is_known_refusal(const std::string& message) {
    static const std::string_view known[] = {
        "Bad attribut height in -a switch",  "Bad bright ratio in -b switch",           "Negative model number",
        "Undefined C-64 palette variation",  "Undefined ZX palette variation",          "Not enough arguments",
        "Bad number of colors in -c switch", "Color out of palette range in -c switch", "Bad mix in --mix switch"};
    return std::find(std::begin(known), std::end(known), message) != std::end(known);
}

void check_settings_sound(const parvolin::command_line& line, int argc) {
    const parvolin::conversion_request& config = line.request;
    check(line.first_picture < argc, "a picture argument is left");
    const int a = config.cell_height;
    check(a == 1 || a == 2 || a == 4 || a == 8, "attribute height 1, 2, 4 or 8");
    check(config.bright_ratio >= 0 && config.bright_ratio <= 100, "bright ratio 0..100");
    check(config.palette_variant == 0 || config.palette_variant == 1, "palette model 0 or 1");
    check(config.palette_max() == (config.target == formats::c64 ? 15 : 7), "palette size follows the mode");
    if (config.target == formats::c64) check(!config.bright_per_cell(), "no per-cell bright on the C-64");
    if (config.fixed) {
        for (const parvolin::fixed_screen_colours& screen : {config.fixed->even, config.fixed->odd}) {
            for (const int colour : {screen.paper, screen.ink}) {
                check(colour >= 0 && colour <= config.palette_max(), "fixed colour inside the palette");
            }
            check(screen.bank == formats::bright_bank || screen.bank == formats::dark_bank,
                  "fixed bank is a bank offset");
            check(config.bright_per_cell() || screen.bank == formats::bright_bank,
                  "fixed banks differ only with per-cell bright");
        }
    }
    if (config.grey) {
        const parvolin::palette& colours = config.colours;
        for (int i = 0; i <= config.palette_max(); ++i) {
            const parvolin::rgb& c = colours[static_cast<std::size_t>(i)];
            check(c.red == c.green && c.green == c.blue, "grey palette");
        }
    }
}

// Colour ramps in both directions, so that every cell has contrast to match.
const parvolin::source_picture& test_picture() {
    static const parvolin::source_picture picture = [] {
        parvolin::source_picture p(320, 200);
        for (std::uint32_t y = 0; y < p.height; ++y) {
            for (std::uint32_t x = 0; x < p.width; ++x) {
                const std::uint32_t red = (x * 255) / 319, green = (y * 255) / 199, blue = (x * y) % 256;
                p.pixels[y * p.width + x] = (red << 16) | (green << 8) | blue;
            }
        }
        return p;
    }();
    return picture;
}

bool same_colours(const parvolin::cell& a, const parvolin::cell& b) { return a.attr == b.attr && a.mixes == b.mixes; }

// The plain search of the reference for a few cells: the one matched first,
// one in the middle and the one matched last; and the same cells matched
// on their own by the search's plain lanes, which a build without vector
// instructions runs (its candidate bounds and order are the same, its walk
// its own).
void check_matching(const parvolin::conversion_request& config, const parvolin::work_raster& scaled,
                    const parvolin::cell_table& cells) {
    static const auto reference = std::make_unique<parvolin::cell_table>();
    static const auto alone = std::make_unique<parvolin::cell_table>();
    const parvolin::search_tables tables(config);
    parvolin::colour_search plain_lanes(tables, parvolin::search_kernel::scalar);
    parvolin::colour_work work;
    const int rows = parvolin::used_cell_rows(config);
    const int columns = parvolin::used_cell_columns(config);
    const std::pair<int, int> samples[] = {{rows - 1, columns - 1}, {rows / 2, columns / 2}, {0, 0}};
    for (const auto& [row, col] : samples) {
        parvolin_reference::match_cell(config, scaled, *reference, row, col);
        check(same_colours(reference->at(row, col), cells.at(row, col)), "the search chooses what the plain one does");
        alone->clear();
        plain_lanes.match(scaled, *alone, work, row, col);
        check(same_colours(reference->at(row, col), alone->at(row, col)),
              "the plain lanes choose what the plain search does");
    }
}

void check_dithering(const parvolin::conversion_request& config, const parvolin::cell_table& cells,
                     const parvolin::cell_table& reference) {
    for (int row = 0; row < parvolin::used_cell_rows(config); ++row) {
        for (int col = 0; col < parvolin::used_cell_columns(config); ++col) {
            check(cells.at(row, col).bitmap == reference.at(row, col).bitmap, "dithering sets the plain bitmaps");
        }
    }
}

// What each step of the program's conversion leaves behind, caught as the
// next step begins: the scaled raster and the matched cells when the
// dithering starts, the dithered cells and raster when the reordering
// starts (or, with fixed colours, the conversion ends).
class step_snapshots : public parvolin::conversion_observer {
public:
    explicit step_snapshots(const parvolin::converter& conversion) : conversion_(conversion) {}

    void status(std::string_view text) override {
        if (text == "F-S dithering...") {
            *scaled = conversion_.raster();
            *matched = conversion_.cells();
        } else if (!dithered_taken_ && (text == "VRAM reordering..." || text == "Conversion finished")) {
            dithered_taken_ = true;
            *dithered_raster = conversion_.raster();
            *dithered = conversion_.cells();
        }
    }

    const std::unique_ptr<parvolin::work_raster> scaled = std::make_unique<parvolin::work_raster>();
    const std::unique_ptr<parvolin::cell_table> matched = std::make_unique<parvolin::cell_table>();
    const std::unique_ptr<parvolin::work_raster> dithered_raster = std::make_unique<parvolin::work_raster>();
    const std::unique_ptr<parvolin::cell_table> dithered = std::make_unique<parvolin::cell_table>();

private:
    const parvolin::converter& conversion_;
    bool dithered_taken_ = false;
};

// The lines of the screen the harness converts: one row of the tallest
// cells, eight of the shortest, and error diffused down seven lines. Every
// step works line by line or cell row by cell row, so these run all of its
// code; a whole screen took seconds per input under the sanitizers, and
// minutes where saturation limits far outside 0..255 leave the search
// nothing to prune, which left the fuzzer a handful of runs to explore.
constexpr int converted_lines = 8;

// The program's conversion, its steps held against the plain reference:
// with saturation limits and penalties anywhere in the int range the fast
// search and dithering must still give exactly the same cells. The screens
// are written at their full size, the lines below the converted ones empty.
void convert(const parvolin::conversion_request& full_screen) {
    parvolin::conversion_request config = full_screen;
    config.target.height = converted_lines;
    parvolin::converter conversion(config);
    step_snapshots steps(conversion);
    conversion.scale(test_picture(), {0, 0, config.width()}, steps);
    conversion.convert(steps);
    if (!config.fixed) check_matching(config, *steps.scaled, *steps.matched);
    static const auto reference = std::make_unique<parvolin::cell_table>();
    *reference = *steps.matched;
    parvolin_reference::dither_picture(config, *steps.scaled, *reference);
    check_dithering(config, *steps.dithered, *reference);
    check(steps.dithered_raster->elements == steps.scaled->elements, "dithering leaves the plain raster");
    check_screens(full_screen, conversion.cells());
}

}  // namespace

void parvolin_switches(input bytes) {
    parvolin_test::argument_list arguments(split_arguments(bytes));
    parvolin::command_line line;
    try {
        line = parvolin::read_command_line(arguments.argc(), arguments.argv(), null_output());
    } catch (const parvolin::fatal_error& error) {
        check(is_known_refusal(error.message), "refused with one of the program's messages");
        return;
    }
    check_settings_sound(line, arguments.argc());
    parvolin::print_banner(line, 24, 4, null_output());
    parvolin::print_settings_report(line, 640, 480, null_output());
    convert(line.request);
}

}  // namespace fuzz
