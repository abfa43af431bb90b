// What parvolin does on several threads: the colour matching's cell rows
// spread over the processors, and parvolin-batch reading the next picture
// while one converts. The ThreadSanitizer configuration runs these.

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <string>
#include <vector>

#include "parvolin/batch/picture_queue.h"
#include "parvolin/convert/colour_search.h"
#include "parvolin/convert/match_picture.h"
#include "tests/parvolin/jpeg_fixture.h"
#include "tests/parvolin/parvolin_support.h"
#include "tests/support/scratch_dir.h"

namespace {

const std::string samples = PARVOLIN_SAMPLES;

// match_picture spreads the rows over the processors; whatever the
// timing, it must store what one search storing cell after cell stores.
TEST(MatchingThreads, RowsSpreadOverThreadsStoreWhatOneSearchStores) {
    const struct {
        std::vector<std::string> switches;
        const char* photo;
    } cases[] = {{{"a.jpg"}, "astronaut.jpg"}, {{"-a2", "-b50", "a.jpg"}, "chelsea.jpg"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.photo);
        const parvolin::conversion_request config = parvolin_test::configure(row.switches);
        parvolin_test::tables spread;
        parvolin_test::load_scaled_photo(config, samples + "/" + row.photo, *spread.raster);
        parvolin::rgb_picture view(config.width(), config.height());
        parvolin::match_picture(config, *spread.raster, *spread.cells, spread.work, view, {});
        parvolin_test::tables alone;
        const parvolin::search_tables tables(config);
        parvolin::colour_search search(tables);
        for (int cell_row = parvolin::used_cell_rows(config) - 1; cell_row >= 0; --cell_row) {
            for (int col = parvolin::used_cell_columns(config) - 1; col >= 0; --col) {
                search.match(*spread.raster, *alone.cells, alone.work, cell_row, col);
                const parvolin::cell& want = alone.cells->at(cell_row, col);
                const parvolin::cell& got = spread.cells->at(cell_row, col);
                ASSERT_TRUE(got.attr == want.attr && got.mixes == want.mixes) << cell_row << ", " << col;
            }
        }
    }
}

// The queue hands the pictures out in their order, each read whole, large
// ones read while small ones are taken and the other way round; read ahead
// when asked to (the batch asks once a picture's decoded words are freed),
// else when their turn comes.
TEST(PictureQueue, HandsOutEveryPictureInOrderReadWhole) {
    test_support::scratch_dir dir;
    const std::vector<std::pair<int, int>> sizes = {{1200, 900}, {40, 30}, {900, 700}, {20, 20}, {64, 48}};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        names.push_back((dir / ("p" + std::to_string(i) + ".jpg")).string());
        parvolin_test::write_jpeg(names.back(), sizes[i].first, sizes[i].second, 3, JCS_RGB, [i](int x, int y, int k) {
            return static_cast<std::uint8_t>(x * 3 + y * 5 + k * 40 + static_cast<int>(i) * 17);
        });
    }
    names.insert(names.begin() + 2, (dir / "missing.jpg").string());
    parvolin::picture_queue queue(names);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::optional<parvolin::loaded_picture> picture = queue.next();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->name, name);
        if (!name.ends_with("p3.jpg")) queue.read_ahead();
        if (name.ends_with("missing.jpg")) {
            EXPECT_FALSE(picture->opened);
            continue;
        }
        ASSERT_TRUE(picture->picture);
        EXPECT_TRUE(picture->decoding.ok()) << picture->decoding.error();
        EXPECT_EQ(picture->picture->pixels, parvolin_test::decode(name).picture.pixels);
    }
    EXPECT_FALSE(queue.next());

    // Left while the next picture is still being read: the queue waits for it.
    parvolin::picture_queue left(names);
    EXPECT_TRUE(left.next());
    left.read_ahead();
}

}  // namespace
