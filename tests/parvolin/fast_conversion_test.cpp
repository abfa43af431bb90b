// The fast colour search and the fast dithering against their plain
// transcription (reference_conversion): every search kernel this processor
// runs, photographic and made-up cells, and every mode with either mix of
// the cell model, including the settings the fast search hands back to
// the plain one.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "parvolin/convert/candidate_bounds.h"
#include "parvolin/convert/colour_search.h"
#include "parvolin/convert/dither.h"
#include "parvolin/convert/light.h"
#include "parvolin/convert/match.h"
#include "parvolin/convert/match_picture.h"
#include "tests/parvolin/parvolin_support.h"
#include "tests/parvolin/reference_conversion.h"
#include "tests/parvolin/scaled_photo.h"

namespace {

using parvolin::colour_mix;
using parvolin::rgb;
using parvolin::search_kernel;

const std::string samples = PARVOLIN_SAMPLES;
const char* const photos[] = {"astronaut.jpg", "chelsea.jpg", "coffee.jpg", "rocket.jpg"};

struct mode {
    std::vector<std::string> switches;
    // Cells matched by every kernel and by the plain transcription; the
    // C-64's 14400 candidates per cell make its cells dear.
    int block_rows;
    int block_columns;
    // The cell model's mixes: parvolin's, or parvolin-batch's --mix light.
    colour_mix mix = colour_mix::average;
};

const mode modes[] = {
    {{}, 2, 3},
    {{"-a1"}, 3, 4},
    {{"-a2"}, 3, 3},
    {{"-a4"}, 2, 3},
    {{"-b66"}, 2, 2},
    {{"-a1", "-b40"}, 3, 3},
    {{"-a4", "-b100"}, 2, 2},
    {{"-a2", "-b0"}, 2, 3},
    {{"-d"}, 2, 2},
    {{"-m1"}, 2, 3},
    {{"-g"}, 2, 3},
    {{"-g", "-b50", "-a2"}, 2, 3},
    {{"-p0"}, 2, 2},
    {{"-p7", "-a1"}, 3, 3},
    {{"-p2000000", "-a2"}, 2, 3},
    {{"-p2147483647"}, 1, 2},
    {{"-p-5"}, 1, 2},
    {{"-p-40000", "-a1"}, 2, 3},
    {{"-l30", "-h220"}, 2, 2},
    {{"-l-50", "-h300", "-a2"}, 2, 2},
    {{"-l200", "-h100"}, 1, 2},
    {{"-l300", "-a1"}, 2, 2},
    {{"-l-40000", "-h40000"}, 1, 2},
    {{"-l-2147483648", "-h2147483647", "-p2147483647", "-a1"}, 2, 2},
    {{"-c1,2,3,4"}, 1, 2},
    {{"-b50", "-c1,2,3,4,1,0"}, 1, 2},
    {{"-v"}, 1, 1},
    {{"-v", "-a1"}, 2, 2},
    {{"-v", "-a2"}, 1, 2},
    {{"-v", "-m1", "-a4"}, 1, 1},
    {{"-v", "-g", "-a1"}, 2, 2},
    {{"-v", "-p-3", "-a1"}, 1, 2},
    {{"-v", "-p0", "-a1"}, 1, 2},
    {{"-v", "-l10", "-h240", "-a2"}, 1, 1},
    {{"-v", "-c1,2,3,4"}, 1, 2},
    {{}, 2, 3, colour_mix::light},
    {{"-a1"}, 3, 4, colour_mix::light},
    {{"-a2", "-b66"}, 2, 2, colour_mix::light},
    {{"-a4", "-m1"}, 2, 3, colour_mix::light},
    {{"-g", "-b50", "-a2"}, 2, 3, colour_mix::light},
    {{"-p0", "-a1"}, 2, 3, colour_mix::light},
    {{"-p-5"}, 1, 2, colour_mix::light},
    {{"-l30", "-h220"}, 2, 2, colour_mix::light},
    {{"-l-40000", "-h40000"}, 1, 2, colour_mix::light},
    {{"-b50", "-c1,2,3,4,1,0"}, 1, 2, colour_mix::light},
    {{"-v"}, 1, 1, colour_mix::light},
    {{"-v", "-a1"}, 2, 2, colour_mix::light},
    {{"-v", "-m1", "-g", "-a2"}, 1, 2, colour_mix::light},
};

std::vector<search_kernel> kernels_here() {
    std::vector<search_kernel> kernels;
    for (search_kernel kernel : {search_kernel::plain, search_kernel::scalar, search_kernel::avx2,
                                 search_kernel::avx512, search_kernel::simd128}) {
        if (parvolin::kernel_supported(kernel)) kernels.push_back(kernel);
    }
    return kernels;
}

std::string kernel_name(search_kernel kernel) {
    switch (kernel) {
    case search_kernel::plain: return "plain";
    case search_kernel::scalar: return "scalar";
    case search_kernel::avx2: return "avx2";
    case search_kernel::avx512: return "avx512";
    case search_kernel::simd128: return "simd128";
    }
    return "?";
}

parvolin::conversion_request configure(const mode& m) {
    std::vector<std::string> switches = m.switches;
    switches.push_back("a.jpg");
    parvolin::conversion_request config = parvolin_test::configure(switches);
    config.mix = m.mix;
    return config;
}

// The raster as the conversion hands it to the matching: in light for the
// light mixes.
void prepare(const parvolin::conversion_request& config, parvolin::work_raster& raster) {
    if (config.mix == colour_mix::light) parvolin::raster_to_light(config, raster);
}

std::string mode_text(const mode& m) {
    return ::testing::PrintToString(m.switches) + (m.mix == colour_mix::light ? " --mix light" : "");
}

// Made-up cells that a photograph seldom has: noise, a handful of values
// (distances tie, between candidates and between mixes), one flat colour
// (many candidates reach the same sum), hard saturated edges (the clamp
// fires all the time), and values no scaling gives, beyond 16 bits.
void fill_made_up_cell(const parvolin::conversion_request& config, parvolin::work_raster& raster, int row, int col,
                       int kind, std::mt19937& random) {
    const int few[] = {0, 42, 85, 127, 170, 212, 255};
    const rgb flat = config.colours[random() % 8];
    for (int y = row * config.cell_height; y < (row + 1) * config.cell_height; ++y) {
        for (int x = 8 * col; x < 8 * col + 8; ++x) {
            const auto any = [&] { return static_cast<int>(random() % 256); };
            const auto some = [&] { return few[random() % 7]; };
            const auto edge = [&] { return random() % 2 == 0 ? 0 : 255; };
            switch (kind % 5) {
            case 0: raster.at(x, y) = {any(), any(), any()}; break;
            case 1: raster.at(x, y) = config.grey ? parvolin_test::grey(some()) : rgb{some(), some(), some()}; break;
            case 2: raster.at(x, y) = flat; break;
            case 3: raster.at(x, y) = {any() * 300 - 38000, any(), any()}; break;
            default: raster.at(x, y) = {edge(), edge(), edge()}; break;
            }
        }
    }
}

std::string cell_text(const parvolin::cell& c) {
    std::string text = "attr " + std::to_string(c.attr[0]) + "," + std::to_string(c.attr[1]) + " mixes";
    for (const rgb& mix : c.mixes) {
        text += " (" + std::to_string(mix.red) + "," + std::to_string(mix.green) + "," + std::to_string(mix.blue) + ")";
    }
    return text;
}

// The fast search matches a block of cells in the program's order, so that
// the neighbours it takes its first candidates from are the real ones, and
// must store exactly what the plain transcription stores; dithered, the
// block's bitmaps must agree too.
TEST(FastSearch, StoresWhatThePlainSearchStoresInEveryMode) {
    const std::vector<search_kernel> kernels = kernels_here();
    std::mt19937 random(2024);
    int photo = 0;
    for (const mode& m : modes) {
        SCOPED_TRACE(mode_text(m));
        const parvolin::conversion_request config = configure(m);
        auto raster = std::make_unique<parvolin::work_raster>();
        parvolin_test::load_scaled_photo(config, samples + "/" + photos[photo++ % 4], *raster);
        const int rows = parvolin::used_cell_rows(config);
        const int columns = parvolin::used_cell_columns(config);
        const int first_row = static_cast<int>(random() % static_cast<unsigned>(rows - m.block_rows + 1));
        const int first_column = static_cast<int>(random() % static_cast<unsigned>(columns - m.block_columns + 1));
        // A made-up cell in each block row, the rest photographic.
        for (int r = 0; r < m.block_rows; ++r) {
            const int col = first_column + static_cast<int>(random() % static_cast<unsigned>(m.block_columns));
            fill_made_up_cell(config, *raster, first_row + r, col, static_cast<int>(random() % 5), random);
        }
        prepare(config, *raster);
        parvolin_test::tables expected;
        for (int row = first_row + m.block_rows - 1; row >= first_row; --row) {
            for (int col = first_column + m.block_columns - 1; col >= first_column; --col) {
                parvolin_reference::match_cell(config, *raster, *expected.cells, row, col);
            }
        }
        const parvolin::search_tables tables(config);
        parvolin_test::tables actual;
        for (search_kernel kernel : kernels) {
            SCOPED_TRACE(kernel_name(kernel));
            actual.cells->clear();
            parvolin::colour_search search(tables, kernel);
            for (int row = first_row + m.block_rows - 1; row >= first_row; --row) {
                for (int col = first_column + m.block_columns - 1; col >= first_column; --col) {
                    if (config.fixed) {
                        parvolin::match_cell(config, *raster, *actual.cells, actual.work, row, col);
                    } else {
                        search.match(*raster, *actual.cells, actual.work, row, col);
                    }
                    const parvolin::cell& want = expected.cells->at(row, col);
                    const parvolin::cell& got = actual.cells->at(row, col);
                    ASSERT_TRUE(got.attr == want.attr && got.mixes == want.mixes)
                        << "cell " << row << ", " << col << ": " << cell_text(got) << " instead of " << cell_text(want);
                }
            }
        }
        // The dithering that builds on the stored mixes.
        *actual.raster = *raster;
        parvolin::rgb_picture view(config.width(), config.height());
        parvolin::dither_picture(config, *actual.raster, *actual.cells, actual.work, view);
        parvolin_reference::dither_picture(config, *raster, *expected.cells);
        for (int row = first_row; row < first_row + m.block_rows; ++row) {
            for (int col = first_column; col < first_column + m.block_columns; ++col) {
                ASSERT_EQ(actual.cells->at(row, col).bitmap, expected.cells->at(row, col).bitmap) << row << ", " << col;
            }
        }
    }
}

// Cells of a few values make distances tie all the time: between mixes,
// where a candidate and its twin (the screens swapped) part, and between
// whole candidates, where the search order decides. One cell in a few
// hundred shows a twin parting after some visits and ending up better.
TEST(FastSearch, SettlesTiesAsThePlainSearchOnManyCellsOfFewValues) {
    const std::vector<search_kernel> kernels = kernels_here();
    const int few[] = {0, 42, 85, 127, 170, 212, 255};
    std::mt19937 random(5);
    for (const mode& m : {mode{{"-a1"}, 1, 1}, mode{{"-a1", "-g"}, 1, 1}, mode{{"-a2", "-b50"}, 1, 1},
                          mode{{"-a1"}, 1, 1, colour_mix::light}, mode{{"-a2", "-b50"}, 1, 1, colour_mix::light}}) {
        SCOPED_TRACE(mode_text(m));
        const parvolin::conversion_request config = configure(m);
        parvolin_test::tables expected;
        parvolin_test::tables actual;
        const parvolin::search_tables tables(config);
        std::vector<parvolin::colour_search> searches;
        std::vector<std::string> names;
        // The plain kernel is the program's own plain search, which the
        // test above covers; here it would only take time.
        for (search_kernel kernel : kernels) {
            if (kernel == search_kernel::plain) continue;
            searches.emplace_back(tables, kernel);
            names.push_back(kernel_name(kernel));
        }
        for (int trial = 0; trial < 200; ++trial) {
            const bool grey = trial % 2 == 0;
            for (int y = 0; y < config.cell_height; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int value = few[random() % 7];
                    expected.raster->at(x, y) =
                        grey ? parvolin_test::grey(value) : rgb{value, few[random() % 7], few[random() % 7]};
                }
            }
            prepare(config, *expected.raster);
            parvolin_reference::match_cell(config, *expected.raster, *expected.cells, 0, 0);
            for (std::size_t k = 0; k < searches.size(); ++k) {
                searches[k].match(*expected.raster, *actual.cells, actual.work, 0, 0);
                ASSERT_EQ(actual.cells->at(0, 0).attr, expected.cells->at(0, 0).attr)
                    << names[k] << ", trial " << trial;
            }
        }
    }
}

int random_below(std::mt19937& random, int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); }

// The sum of a candidate along the cell's path, as the program's plain
// search scores it, without giving up; the mixes in the search's units.
parvolin::score whole_sum(const parvolin::conversion_request& config, const parvolin::work_raster& raster,
                          const std::array<rgb, 4>& mixes, int row, int col) {
    const parvolin::search_space space = parvolin::search_space_of(config);
    parvolin::score sum = 0;
    parvolin::running_error error;
    for (const parvolin::pixel_position& visit : parvolin::cell_path(row, col, config.cell_height)) {
        sum += parvolin::nearest_mix(space, mixes, space.pixel(raster.at(visit.x, visit.y)), error);
    }
    return sum;
}

// Mixes of components below `top`.
std::array<rgb, 4> random_mixes(std::mt19937& random, int top) {
    std::array<rgb, 4> mixes{};
    for (rgb& mix : mixes) mix = {random_below(random, top), random_below(random, top), random_below(random, top)};
    return mixes;
}

// Every bound the search skips candidates by is at most the candidate's
// whole sum, and a group's bound at most each member's: for the mixes of
// every candidate of the mode and for mixes no average of two colours
// gives, on photographic and made-up cells, with clamping limits and
// penalties that make the bound's clamping and penalty terms count. And
// the bounds are worth having: a good share of them is above zero.
TEST(FastSearch, BoundsNeverExceedTheWholeSum) {
    std::mt19937 random(31);
    for (const mode& m :
         {mode{{"-v"}, 2, 2}, mode{{"-v", "-a1", "-l40", "-h200"}, 3, 3}, mode{{"-a2", "-p0", "-l-20", "-h300"}, 2, 3},
          mode{{"-a4", "-b66", "-p3"}, 2, 2}, mode{{"-a2", "-l30", "-h220", "-p5000"}, 2, 3, colour_mix::light},
          mode{{"-v", "-a1"}, 2, 2, colour_mix::light}}) {
        SCOPED_TRACE(mode_text(m));
        const parvolin::conversion_request config = configure(m);
        const parvolin::search_tables tables(config);
        const parvolin::search_space& space = tables.space;
        std::vector<std::array<rgb, 4>> mixes;
        const parvolin::lane_source table = tables.candidates.source();
        for (int slot = 0; slot < tables.canonical; ++slot) {
            std::array<rgb, 4>& candidate = mixes.emplace_back();
            for (std::size_t k = 0; k < 4; ++k) {
                const auto s = static_cast<std::size_t>(slot);
                candidate[k] = {parvolin::low_word(table.mix_rg[k][s]), parvolin::high_word(table.mix_rg[k][s]),
                                parvolin::low_word(table.mix_b[k][s])};
            }
        }
        for (int i = 0; i < 300; ++i) mixes.push_back(random_mixes(random, space.mix({255, 255, 255}).red + 1));
        const parvolin::candidate_reach reach(mixes);
        parvolin_test::tables cell;
        parvolin_test::load_scaled_photo(config, samples + "/" + photos[random() % 4], *cell.raster);
        // Made-up cells of every kind the lanes take (not the values beyond
        // 16 bits), photographic ones between; then the raster as the
        // matching takes it.
        std::vector<std::pair<int, int>> cells;
        for (int r = 0; r < m.block_rows; ++r) {
            for (int c = 0; c < m.block_columns; ++c) {
                const int row = random_below(random, parvolin::used_cell_rows(config));
                const int col = random_below(random, parvolin::used_cell_columns(config));
                const int kinds[] = {0, 1, 2, 4};
                if (c < 2) fill_made_up_cell(config, *cell.raster, row, col, kinds[(r + c) % 4], random);
                cells.emplace_back(row, col);
            }
        }
        prepare(config, *cell.raster);
        int bounded = 0;
        int checked = 0;
        for (const auto& [row, col] : cells) {
            parvolin::cell_visits visits;
            const std::vector<parvolin::pixel_position> path = parvolin::cell_path(row, col, config.cell_height);
            visits.length = static_cast<int>(path.size());
            for (const parvolin::pixel_position& visit : path) {
                const rgb pixel = space.pixel(cell.raster->at(visit.x, visit.y));
                visits.component[0].push_back(static_cast<std::int16_t>(pixel.red));
                visits.component[1].push_back(static_cast<std::int16_t>(pixel.green));
                visits.component[2].push_back(static_cast<std::int16_t>(pixel.blue));
            }
            parvolin::level_bounds levels{};
            parvolin::fill_level_bounds(reach, visits, space.min_value, space.max_value,
                                        static_cast<int>(space.penalty), levels);
            for (int place = 0; place < static_cast<int>(mixes.size()); ++place) {
                const std::int32_t bound = reach.bound(levels, place);
                const auto& candidate = mixes[static_cast<std::size_t>(reach.order()[static_cast<std::size_t>(place)])];
                ASSERT_LE(bound, whole_sum(config, *cell.raster, candidate, row, col))
                    << "cell " << row << ", " << col << ", place " << place;
                ASSERT_LE(reach.group_bound(levels, place / parvolin::bound_group), bound) << "place " << place;
                bounded += bound > 0 ? 1 : 0;
                ++checked;
            }
        }
        EXPECT_GT(bounded, checked / 4);
    }
}

// Every cell gets the mixes of some candidate of the mode, and the
// dithering of the program must leave the raster and the bitmaps exactly
// as the plain dithering does; the extreme limits among the modes take
// the distances beyond 32 and 64 bits, and a few pictures have values at
// the ends of the int range.
TEST(FastDithering, LeavesTheRasterAndBitmapsOfThePlainDitheringInEveryMode) {
    std::mt19937 random(77);
    int photo = 0;
    for (const mode& m : modes) {
        SCOPED_TRACE(mode_text(m));
        const parvolin::conversion_request config = configure(m);
        parvolin_test::tables fast;
        parvolin_test::load_scaled_photo(config, samples + "/" + photos[photo++ % 4], *fast.raster);
        prepare(config, *fast.raster);
        const int top = config.palette_max();
        for (int row = 0; row < parvolin::used_cell_rows(config); ++row) {
            for (int col = 0; col < parvolin::used_cell_columns(config); ++col) {
                const int bank = config.bright_per_cell() ? 8 * random_below(random, 2) : 0;
                parvolin::pick_colours(config.colours, fast.work,
                                       {random_below(random, top + 1), random_below(random, top + 1),
                                        random_below(random, top + 1), random_below(random, top + 1), bank, bank});
                parvolin::mix_colours(fast.work, config.mix);
                fast.cells->at(row, col).mixes = fast.work.mixes;
            }
        }
        // Values at the ends of the int range, as no scaling gives them: the
        // dithering must hold its sums at the limits as the plain one does.
        if (photo % 3 == 0) {
            fast.raster->at(random_below(random, config.width()), random_below(random, config.height())) = {
                INT_MAX - 9, 0, INT_MIN + 3};
            fast.raster->at(-1, random_below(random, config.height())) = {INT_MIN, 5, 5};
        }
        auto reference_raster = std::make_unique<parvolin::work_raster>(*fast.raster);
        auto reference_cells = std::make_unique<parvolin::cell_table>(*fast.cells);
        parvolin::rgb_picture view(config.width(), config.height());
        parvolin::dither_picture(config, *fast.raster, *fast.cells, fast.work, view);
        parvolin_reference::dither_picture(config, *reference_raster, *reference_cells);
        ASSERT_TRUE(fast.raster->elements == reference_raster->elements);
        for (int row = 0; row < parvolin::used_cell_rows(config); ++row) {
            for (int col = 0; col < parvolin::used_cell_columns(config); ++col) {
                ASSERT_EQ(fast.cells->at(row, col).bitmap, reference_cells->at(row, col).bitmap) << row << ", " << col;
            }
        }
    }
}

}  // namespace
