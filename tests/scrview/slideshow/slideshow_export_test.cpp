// scrview --export slideshow on parvolin's files: one tape per input file
// with the pictures it can show, the others named, and no tape at all when
// none fits.

#include <gtest/gtest.h>

#include <filesystem>

#include "tape/tap_reader.h"
#include "tests/scrview/scrview_support.h"

namespace {

using namespace scrview_test;

// The four-iterator form of std::equal compares the lengths too, so a block cut short or too long
// is unequal and nothing is read past either end.
bool same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The screens on the tape after its loader and viewer, odd before even.
void expect_screens(const std::filesystem::path& tape_file, const std::vector<const random_picture*>& shown) {
    const std::vector<std::uint8_t> bytes = test_support::read_file(tape_file);
    const tape::tap_contents tap = tape::read_tap(bytes);
    ASSERT_TRUE(tap.end.ok()) << tap.end.error();
    // Four blocks come before the first screen and each picture adds two, so two pictures make 8.
    // The check has to be fatal: the loop below indexes by `shown` and would run off the end of a
    // shorter tape.
    ASSERT_EQ(tap.blocks.size(), 4 + 2 * shown.size());
    for (std::size_t k = 0; k < shown.size(); ++k) {
        EXPECT_TRUE(same(tap.blocks[4 + 2 * k].contents, shown[k]->odd)) << "odd screen " << k + 1;
        EXPECT_TRUE(same(tap.blocks[5 + 2 * k].contents, shown[k]->even)) << "even screen " << k + 1;
    }
}

// The fixed tail of the complaint about a left-out picture. Both tests compare the whole of
// stderr, so a change of wording in the program must be made here too.
const std::string shows = "which shows cells of 8, 4 and 2 lines (";
const std::string one_line =
    "cells of 1 line need all 32 colours of a line loaded and pushed within the line before it, 336 T-states at "
    "the least, and a line takes 224 T-states on the 48K and 228 on the 128K)";

TEST(SlideshowExport, OneTapePerFileWithThePicturesOfWholeCells) {
    const random_picture whole_1 = make_random_picture({}, 1);
    const random_picture fine = make_random_picture({"-a1"}, 2);
    const random_picture whole_2 = make_random_picture({}, 3);
    scratch_dir dir;
    test_support::write_file(dir / "mixed.tap", concatenated({whole_1, fine, whole_2}));
    test_support::write_file(dir / "whole.tap", concatenated({whole_2}));

    const auto run = run_scrview(dir, {"--export", "slideshow", "-o", "out", "mixed.tap", "whole.tap"});
    // Leaving out a picture makes the status 1 even though both tapes get written.
    EXPECT_EQ(run.status, 1) << "a picture was left out";
    EXPECT_EQ(run.err, "scrview: mixed.tap: picture 2: its cells of 1 line are left out of the slideshow, " + shows +
                           one_line + "\n");
    EXPECT_NE(run.out.find("mixed.tap: 3 ZX Spectrum picture(s), 1 slideshow file(s) written to out"),
              std::string::npos)
        << run.out;
    // Picture 2 leaves no gap on the tape: the third picture's screens follow straight after the
    // first's, in blocks 6 and 7.
    expect_screens(dir / "out" / "mixed-slideshow.tap", {&whole_1, &whole_2});
    expect_screens(dir / "out" / "whole-slideshow.tap", {&whole_2});

    // Without -o the tape lands beside its input. Its bytes must match those from the run over two
    // files, so nothing of mixed.tap may carry over into the next tape.
    const auto alone = run_scrview(dir, {"--export", "slideshow", "whole.tap"});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(alone.err, "");
    EXPECT_EQ(test_support::read_file(dir / "whole-slideshow.tap"),
              test_support::read_file(dir / "out" / "whole-slideshow.tap"));
}

TEST(SlideshowExport, NoTapeWhenNoPictureFits) {
    struct row {
        std::string name;
        std::vector<random_picture> pictures;
        std::vector<std::string> args;
        std::string message;
    };
    // The line that ends stderr in both rows. The --c64 row expects it alone, with no complaint
    // about a single picture before it.
    const std::string none = "no ZX Spectrum picture with cells of 8, 4 or 2 lines; no slideshow written\n";
    const row rows[] = {
        {"fine.tap",
         {make_random_picture({"-a1"}, 4), make_random_picture({"-a1"}, 5)},
         {},
         "scrview: fine.tap: picture 1: its cells of 1 line are left out of the slideshow, " + shows + one_line +
             "\nscrview: fine.tap: picture 2: its cells of 1 line are left out of the slideshow, " + shows + one_line +
             "\nscrview: fine.tap: " + none},
        {"c64.vic", {make_random_picture({"-v"}, 6)}, {"--c64"}, "scrview: c64.vic: " + none},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh folder for each row, so that the count of entries at the end sees this row's
        // input and nothing else.
        scratch_dir dir;
        test_support::write_file(dir / r.name, concatenated(r.pictures));
        std::vector<std::string> args = r.args;
        args.insert(args.end(), {"--export", "slideshow", r.name});
        const auto run = run_scrview(dir, args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, r.message);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "only the input";
    }
}

}  // namespace
