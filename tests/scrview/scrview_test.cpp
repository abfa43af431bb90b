// scrview run on files made by the converters' own libraries, its pictures
// read back and compared with what the cells and samples say.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>

#include "formats/zx_picture_files.h"
#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion.h"
#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/scale.h"
#include "parvolin/output/screen_file.h"
#include "quarnel/frame_records.h"
#include "scrview/readers.h"
#include "scrview/slideshow/viewer_code.h"
#include "tape/tape.h"
#include "tests/scrview/scrview_support.h"

namespace {

using namespace scrview_test;

// --- screens, against the cells they were written from ----------------------------

// Every pixel of the even, odd and blended picture must show the colour the
// cell's attribute bytes name for its bits, and their mix by `blend`.
void expect_screens_show_cells(const parvolin::conversion_request& config, const parvolin::cell_table& cells,
                               const std::filesystem::path& dir, const std::string& stem, parvolin::colour_mix blend) {
    // The stem is the input file's name without its extension, and 001 is the number of the first
    // picture in it. The caller passes the folder that scrview wrote to.
    const auto even = test_support::read_png_rgb(dir / (stem + "-001-even.png"));
    const auto odd = test_support::read_png_rgb(dir / (stem + "-001-odd.png"));
    const auto blended = test_support::read_png_rgb(dir / (stem + "-001-blend.png"));
    // Checked before the loop, because the loop's bounds come from the request and not from the
    // files read. A failed ASSERT leaves only this helper, so the calling test goes on.
    ASSERT_EQ(even.width, config.width());
    ASSERT_EQ(blended.height, config.height());
    parvolin::colour_work work;
    for (int y = 0; y < config.height(); ++y) {
        for (int x = 0; x < config.width(); ++x) {
            const parvolin::cell& c = cells.at(y / config.cell_height, x / 8);
            const int line = y % config.cell_height;
            // Bit 7 is the leftmost pixel of a byte, so x = 10 reads bit 5 of its cell's byte.
            const int e = (c.bitmap[0][static_cast<std::size_t>(line)] >> (7 - x % 8)) & 1;
            const int o = (c.bitmap[1][static_cast<std::size_t>(line)] >> (7 - x % 8)) & 1;
            // The colours must be loaded first, since mix_colours gets nothing but `work` to mix
            // from.
            parvolin::load_cell_colours(config, c, work);
            parvolin::mix_colours(work, blend);
            ASSERT_EQ(even.at(x, y), as_colour(work.work_colours[static_cast<std::size_t>(e)])) << x << "," << y;
            // Entries 0 and 1 of work_colours belong to the even screen's clear and set bits, 2
            // and 3 to the odd screen's.
            ASSERT_EQ(odd.at(x, y), as_colour(work.work_colours[static_cast<std::size_t>(2 + o)])) << x << "," << y;
            // The mixes are indexed by both bits, the even one counting two: e = 1 and o = 0 pick
            // entry 2.
            ASSERT_EQ(blended.at(x, y), as_colour(work.mixes[static_cast<std::size_t>(2 * e + o)])) << x << "," << y;
        }
    }
}

TEST(ScrviewScreens, EveryPixelShowsWhatItsCellNames) {
    // The empty list runs parvolin on its defaults. The others vary the target and the settings
    // named in the trace below, so a failure can be tied to one mode.
    const std::vector<std::vector<std::string>> modes = {{},     {"-a1"},       {"-a2", "-m1", "-b40"}, {"-a4", "-b0"},
                                                         {"-v"}, {"-v", "-a1"}, {"-v", "-a2", "-m1"}};
    for (const auto& switches : modes) {
        const parvolin::conversion_request config = configured(switches);
        SCOPED_TRACE(testing::Message() << "vic " << (config.target == formats::c64) << " cell_height "
                                        << config.cell_height << " model " << config.palette_variant << " ratio "
                                        << config.bright_ratio);
        auto cells = std::make_unique<parvolin::cell_table>();
        // The seed is fixed per mode, so a failure can be repeated. Cell height 8 gives 56 on the
        // ZX Spectrum and 57 on the C-64, so the two targets do not share their cells.
        fill_random_cells(config, *cells,
                          static_cast<unsigned>(config.cell_height * 7 + (config.target == formats::c64)));
        scratch_dir dir;
        // Both names have the stem "shot", so the expected PNG names are the same for either
        // target.
        const std::string name = (config.target == formats::c64) ? "shot.vic" : "shot.tap";
        {
            // The inner scope ends the handle's life before scrview starts, so that no bytes are
            // still waiting in a buffer when the file is read.
            common::unique_file file = common::open_file((dir / name).c_str(), "wb");
            const auto bytes = parvolin::encode_screens(config.target, config.cell_height, *cells);
            ASSERT_TRUE(common::write_bytes(file.get(), bytes));
        }
        // encode_screens is given neither the palette variant nor the bright ratio, so scrview has
        // to be told both to arrive at the same colours.
        std::vector<std::string> args = {"-m", std::to_string(config.palette_variant), "-b",
                                         std::to_string(config.bright_ratio)};
        // Only the C-64 run is told the cell height. For a ZX Spectrum tape scrview has to find it
        // from the file itself.
        if (config.target == formats::c64) args.insert(args.end(), {"--c64", "-a", std::to_string(config.cell_height)});
        args.push_back(name);
        const auto run = run_scrview(dir, args);
        ASSERT_EQ(run.status, 0) << run.err;
        // No --blend was given, so this also pins light as the default.
        expect_screens_show_cells(config, *cells, dir.path(), "shot", parvolin::colour_mix::light);
        // The blend of the mean numbers, as parvolin's preview shows it.
        args.insert(args.begin(), {"--blend", "average", "-o", "average"});
        // The second run writes to a folder of its own, so the pictures of the first run cannot be
        // mistaken for its output.
        const auto average = run_scrview(dir, args);
        ASSERT_EQ(average.status, 0) << average.err;
        expect_screens_show_cells(config, *cells, dir / "average", "shot", parvolin::colour_mix::average);
    }
}

// The empty value, the wrong case and a foreign word must each be refused. A bad command line ends
// with status 2, where a bad input file ends with 1.
TEST(ScrviewScreens, AnUnknownBlendIsABadCommandLine) {
    scratch_dir dir;
    for (const char* value : {"", "Light", "mean"}) {
        // No x.tap is made in the folder, so the complaint about the value has to come even though
        // the input file is absent.
        const auto run = run_scrview(dir, {"--blend", value, "x.tap"});
        EXPECT_EQ(run.status, 2) << value;
        EXPECT_NE(run.err.find("(light or average)"), std::string::npos) << value << ": " << run.err;
    }
}

// A picture of four flat palette colours, converted by the converter's own
// steps: every quadrant's middle must show its colour on both screens.
TEST(ScrviewScreens, AConvertedPictureShowsItsColoursAgain) {
    // The four entries of both arrays run top left, top right, bottom left, bottom right, the
    // order that the quadrant index below counts in.
    struct mode {
        std::vector<std::string> switches;
        std::array<std::uint32_t, 4> quadrants;  // 0xRRGGBB
        std::array<colour, 4> shown;
    };
    // Each input is a colour the palette is expected to match, so the result can be compared
    // exactly. In the C-64 row 0x68372B is shown as 104, 55, 43, the same three bytes in decimal.
    const mode modes[] = {
        {{}, {0xFF0000, 0x0000FF, 0xFFFFFF, 0x00FF00}, {colour{255, 0, 0}, {0, 0, 255}, {255, 255, 255}, {0, 255, 0}}},
        // Dark attributes: matched against the bright colours, shown without the bright bit.
        {{"-d"},
         {0xFF0000, 0x0000FF, 0xFFFFFF, 0x00FF00},
         {colour{168, 0, 0}, {0, 0, 168}, {168, 168, 168}, {0, 168, 0}}},
        {{"-v"},
         {0x68372B, 0x70A4B2, 0xFFFFFF, 0x588D43},
         {colour{104, 55, 43}, {112, 164, 178}, {255, 255, 255}, {88, 141, 67}}},
    };
    for (const mode& m : modes) {
        const parvolin::conversion_request config = configured(m.switches);
        SCOPED_TRACE(testing::Message() << "vic " << (config.target == formats::c64) << " bright mode "
                                        << static_cast<int>(config.bright));
        // The source has the size of the screen itself, so the quadrant borders fall at half the
        // width and half the height in both the picture and the result.
        parvolin::source_picture source(static_cast<std::uint32_t>(config.width()),
                                        static_cast<std::uint32_t>(config.height()));
        for (int y = 0; y < config.height(); ++y) {
            for (int x = 0; x < config.width(); ++x) {
                // The lower half adds 2 and the right half adds 1, so a pixel at the lower left is
                // in quadrant 2.
                const int quadrant = (y >= config.height() / 2) * 2 + (x >= config.width() / 2);
                source.pixels[static_cast<std::size_t>(y * config.width() + x)] =
                    m.quadrants[static_cast<std::size_t>(quadrant)];
            }
        }
        parvolin::converter conversion(config);
        parvolin::conversion_observer quiet;
        // Scaling comes first, as convert is handed no picture and works on what scale has left in
        // the converter.
        conversion.scale(source, {0, 0, config.width()}, quiet);
        conversion.convert(quiet);
        // This is a reference into `conversion`, which must therefore outlive the encoding below.
        const parvolin::cell_table& cells = conversion.cells();

        scratch_dir dir;
        {
            common::unique_file file = common::open_file((dir / "out.bin").c_str(), "wb");
            ASSERT_TRUE(
                common::write_bytes(file.get(), parvolin::encode_screens(config.target, config.cell_height, cells)));
        }
        // Neither program is given a cell height here, so for the C-64 this also checks that their
        // defaults agree.
        const auto run = run_scrview(dir, (config.target == formats::c64) ? std::vector<std::string>{"-v", "out.bin"}
                                                                          : std::vector<std::string>{"out.bin"});
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* which : {"even", "odd", "blend"}) {
            const auto shown = test_support::read_png_rgb(dir / (std::string("out-001-") + which + ".png"));
            for (int q = 0; q < 4; ++q) {
                // The sample point is the middle of the quadrant, far from any border. On a screen
                // of 256 by 192, quadrant 3 is read at x = 128 + 64 = 192 and y = 96 + 48 = 144.
                const int x = (q % 2) * config.width() / 2 + config.width() / 4;
                const int y = (q / 2) * config.height() / 2 + config.height() / 4;
                EXPECT_EQ(shown.at(x, y), m.shown[static_cast<std::size_t>(q)]) << which << " quadrant " << q;
            }
        }
    }
}

// --- stream frames ----------------------------------------------------------------------

constexpr int threshold[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// One frame before it is packed: 768 attribute bytes, one for each 8 by 8 pixel block, and 48 rows
// of 64 samples.
struct stream_fixture {
    quarnel::attribute_table attributes{};
    quarnel::sample_grid grid;
};

// Sample (r, c) at level (r + c) % 16; block attributes cycle through papers
// and inks, bright except in odd block rows.
stream_fixture known_frame() {
    stream_fixture f;
    for (int r = 0; r < 48; ++r) {
        // The level goes into the upper four bits and the lower four are all set. Sample (1, 2)
        // gets 0x3F, which must still come out as level 3, so packing has to cut the low bits off
        // and not round up to 4.
        for (int c = 0; c < 64; ++c) f.grid.sample(r, c).luma = ((r + c) % 16) << 4 | 0x0F;
    }
    for (int i = 0; i < 768; ++i) {
        const int paper = i % 8, ink = (i / 8) % 8;
        // Bit 6 is bright, bits 3 to 5 are the paper and bits 0 to 2 the ink. Block 10 has paper 2
        // and ink 1 in an even row: 64 + 16 + 1 = 81.
        f.attributes[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(((i / 32) % 2 ? 0 : 64) | paper << 3 | ink);
    }
    return f;
}

// Works out each pixel anew from the formulas in known_frame, without quarnel's packing, so an
// error in packing or unpacking shows up as a wrong colour.
void expect_known_frame(const test_support::rgb_image& frame) {
    // The default request is made only for its palette, in which the bright colours stand at 0 to
    // 7 and the normal ones at 8 to 15.
    const parvolin::conversion_request config = configured({});
    const parvolin::palette& colours = config.colours;
    ASSERT_EQ(frame.width, 256);
    ASSERT_EQ(frame.height, 192);
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 256; ++x) {
            // A sample covers 4 by 4 pixels. Pixel (85, 10) belongs to sample row 2, column 21,
            // whose level is 23 % 16 = 7.
            const int r = y / 4, c = x / 4, level = (r + c) % 16;
            // Two by two samples share an attribute block. The same pixel (85, 10) is in block 1 *
            // 32 + 10 = 42, an odd block row and so without bright.
            const int block = (r / 2) * 32 + c / 2;
            const int bank = (block / 32) % 2 ? 8 : 0;
            // The comparison is strict, so level 0 has no ink at all. For pixel (85, 10) the
            // threshold is 11, not below 7, so it shows paper 42 % 8 = 2 from the normal bank,
            // colour 10.
            const bool ink = threshold[y % 4][x % 4] < level;
            const int index = ink ? (block / 8) % 8 : block % 8;
            ASSERT_EQ(frame.at(x, y), as_colour(colours[static_cast<std::size_t>(index + bank)])) << x << "," << y;
        }
    }
}

TEST(ScrviewStreams, SamplesBecomeOrderedPatternsBetweenPaperAndInk) {
    const stream_fixture f = known_frame();
    const auto samples = quarnel::pack_samples(f.grid);
    scratch_dir dir;
    std::vector<std::uint8_t> bin, tap;
    for (int n = 1; n <= 3; ++n) {
        // The same frame goes into both containers. A stream record also carries a name block with
        // the frame's number, which the tape record is made without.
        const auto record = quarnel::stream_record(f.attributes, quarnel::make_name_block(n), samples);
        bin.insert(bin.end(), record.begin(), record.end());
        const auto block = quarnel::tap_record(f.attributes, samples);
        tap.insert(tap.end(), block.begin(), block.end());
    }
    test_support::write_file(dir / "clip.bin", bin);
    test_support::write_file(dir / "tape.tap", tap);
    const auto run = run_scrview(dir, {"-o", "frames", "clip.bin", "tape.tap"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The fourth PNG file is the contact sheet that comes with the three frames.
    EXPECT_NE(run.out.find("clip.bin: 3 stream frame(s), 4 PNG file(s) written to frames"), std::string::npos)
        << run.out;
    // The last record of the raw stream is looked at, since a wrong record length would shift it
    // the furthest.
    expect_known_frame(test_support::read_png_rgb(dir / "frames/clip-00003.png"));
    expect_known_frame(test_support::read_png_rgb(dir / "frames/tape-00001.png"));
    // The sheet holds three thumbnails of half size, 128 by 96, with 4 pixels around and between
    // them: 400 wide and 104 high.
    const auto sheet = test_support::read_png_rgb(dir / "frames/clip-contact.png");
    EXPECT_EQ(sheet.width, 4 + 3 * (128 + 4));
    EXPECT_EQ(sheet.height, 4 + 96 + 4);
}

// This checks the table that expect_known_frame relies on, without running scrview.
TEST(ScrviewStreams, EveryLevelHasItsOwnPatternWithThatManyInkPixels) {
    std::set<std::array<bool, 16>> patterns;
    for (int level = 0; level < 16; ++level) {
        std::array<bool, 16> pattern{};
        int inked = 0;
        // The assignment is done first and its result, 0 or 1, is then added to the count. Since
        // the thresholds are 0 to 15, each once, level 5 inks exactly those from 0 to 4.
        for (int i = 0; i < 16; ++i) inked += pattern[static_cast<std::size_t>(i)] = threshold[i / 4][i % 4] < level;
        EXPECT_EQ(inked, level);
        patterns.insert(pattern);
    }
    EXPECT_EQ(patterns.size(), 16u);
}

TEST(ScrviewPictures, ScaleEnlargesEveryPixel) {
    const stream_fixture f = known_frame();
    scratch_dir dir;
    test_support::write_file(dir / "one.bin", quarnel::stream_record(f.attributes, quarnel::make_name_block(1),
                                                                     quarnel::pack_samples(f.grid)));
    ASSERT_EQ(run_scrview(dir, {"--scale=3", "one.bin"}).status, 0);
    const auto small = test_support::read_png_rgb(dir / "one-00001.png");
    // Three times the 256 by 192 pixels of a frame.
    ASSERT_EQ(small.width, 768);
    ASSERT_EQ(small.height, 576);
}

// --- bad input ----------------------------------------------------------------------------

std::vector<std::uint8_t> zx_picture_bytes(unsigned seed) { return make_random_picture({}, seed).file; }

// `make` builds the damaged file when its case runs, and `message` need only occur somewhere in
// the error output. The last field tells whether the first picture's blend must exist afterwards.
struct bad_case {
    const char* name;
    std::function<std::vector<std::uint8_t>()> make;
    const char* file_name;
    const char* message;
    bool first_picture_rendered;
};

TEST(ScrviewBadInput, EachFaultIsNamedAndTheSoundPicturesAreKept) {
    // A pair takes 6937 bytes: a header block of 2 + 1 + 17 + 1 = 21, for length, flag, contents
    // and checksum, and a data block of 2 + 1 + 6912 + 1 = 6916.
    const std::vector<std::uint8_t> good = zx_picture_bytes(1);  // 13874 bytes: two block pairs
    auto two_pictures = [good] {
        std::vector<std::uint8_t> bytes = good;
        bytes.insert(bytes.end(), good.begin(), good.end());
        return bytes;
    };
    // Start of the second picture, which is blocks 5 to 8. From here its first header has the type
    // at 3 and the checksum at 20; the data block has its length at 21, its flag at 23 and its
    // contents from 24.
    const std::size_t second = good.size();
    const bad_case cases[] = {
        {"data checksum",
         [&] {
             auto b = two_pictures();
             // A tape checksum is the XOR of the block's bytes, so one flipped bit changes the
             // computed value by that bit. The 0x0A in the message is the checksum of this very
             // picture: another seed or another way of filling cells needs new numbers there.
             b[second + 24 + 100] ^= 1;
             return b;
         },
         "x.tap", "block 6: data checksum 0x0A does not match (the data gives 0x0B)", true},
        {"header checksum",
         [&] {
             auto b = two_pictures();
             b[second + 20] ^= 1;
             return b;
         },
         "x.tap", "block 5: header checksum", true},
        {"data flag",
         [&] {
             auto b = two_pictures();
             // The flag counts towards the checksum, which therefore stops matching as well, but
             // the message about the flag is the one that must appear.
             b[second + 23] = 0x00;
             return b;
         },
         "x.tap", "block 6: expected a data block, found flag 0x00", true},
        {"short data block",
         [&] {
             auto b = two_pictures();
             // The length 0x1002 is 4098: flag, 4096 bytes of contents and checksum. The resize
             // below ends the file right after them, so the block is whole but too short for its
             // header.
             b[second + 21] = 0x02;
             b[second + 22] = 0x10;  // 4098 instead of 6914
             b.resize(second + 24 + 4097);
             return b;
         },
         "x.tap", "block 6: holds 4096 bytes, its header announced 6912", true},
        {"cut short",
         [&] {
             auto b = two_pictures();
             // The cut falls inside the last block, leaving 6914 - 500 = 6414 bytes of it.
             b.resize(b.size() - 500);
             return b;
         },
         "x.tap", "block 8: length 6914 but only 6414 bytes are left (the file is cut short)", true},
        {"not CODE",
         [&] {
             auto b = two_pictures();
             b[second + 3] = 0;
             // Changing the type from 3 to 0 flips two bits, and flipping the same two in the
             // checksum keeps it valid. Without this the header would fail on its checksum before
             // its type mattered.
             b[second + 20] ^= 3;
             return b;
         },
         "x.tap", "block 5: not a CODE file (type 0)", true},
        {"even screen missing",
         [&] {
             auto b = two_pictures();
             // One block pair of the second picture is left. It holds the odd screen, which comes
             // first in the file.
             b.resize(second + 6937);
             return b;
         },
         "x.tap", "picture 2: the even screen is missing", true},
        {"stream record cut",
         [] {
             quarnel::attribute_table a{};
             auto b = quarnel::stream_record(a, quarnel::make_name_block(1), quarnel::sample_block{});
             // One whole record of 2560 bytes is followed by 100 zero bytes of a second. Stream
             // frames have five-digit names and no blend, hence the false in this row.
             b.resize(2560 + 100, 0);
             return b;
         },
         "s.bin", "frame 2: only 100 of 2560 bytes (the file is cut short)", false},
        {"c64 size", [] { return std::vector<std::uint8_t>(18000 + 5000, 0); }, "c.vic",
         "picture 2: only 5000 of 18000 bytes", true},
        {"unknown", [] { return std::vector<std::uint8_t>(1234, 7); }, "u.dat", "fit no known format", false},
        {"empty", [] { return std::vector<std::uint8_t>{}; }, "e.dat", "fit no known format", false},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        test_support::write_file(dir / c.file_name, c.make());
        std::vector<std::string> args = {c.file_name};
        // Raw C-64 bytes are read as such on request, so this case needs the switch.
        if (std::string(c.file_name) == "c.vic") args.insert(args.begin(), "--c64");
        const auto run = run_scrview(dir, args);
        // Status 1 stands for faults in the input, and the check on signals makes sure that it was
        // scrview's own exit and not a crash.
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(run.signalled);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Compared in both directions: a sound first picture must be written in spite of the later
        // fault, and the other cases must leave no such file.
        EXPECT_EQ(
            std::filesystem::exists(dir / (std::filesystem::path(c.file_name).stem().string() + "-001-blend.png")),
            c.first_picture_rendered);
    }
}

// Found by a user: quarnel's manual invites a loader in front of
// stream.tap, and the slideshow tape starts with its program and viewer, but
// scrview took only files that open with a CODE header. Blocks of other
// programs are now passed over, named in one line, without a fault.
TEST(ScrviewTapes, OtherProgramsBlocksArePassedOverAndNamed) {
    std::vector<std::uint8_t> loader;
    const std::vector<std::uint8_t> program = {0x00, 0x0A, 0x01, 0x00, 0x0D};
    // The pair makes blocks 1 and 2, the numbers expected in the message.
    tape::append_block_pair(loader, tape::make_program_header("loader", 5, 10), program);
    std::vector<std::uint8_t> frames = loader;
    for (int n = 0; n < 2; ++n) {
        const auto frame = quarnel::tap_record(quarnel::attribute_table{}, quarnel::sample_block{});
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    std::vector<std::uint8_t> pictures;
    // A lone data block without a header comes first, so the pictures take blocks 2 to 5 and 8 to
    // 11, with "music" between them as 6 and 7.
    tape::append_block(pictures, tape::data_flag, std::vector<std::uint8_t>(300, 7));
    const auto first = zx_picture_bytes(3), second = zx_picture_bytes(4);
    pictures.insert(pictures.end(), first.begin(), first.end());
    tape::append_block_pair(pictures, tape::make_code_header("music", 100, 40000, 32768),
                            std::vector<std::uint8_t>(100, 1));
    pictures.insert(pictures.end(), second.begin(), second.end());
    // Found by a user: another program's SAVE "title" SCREEN$ in front of
    // parvolin's pictures was paired with their screens. Only parvolin's
    // screens, by name and layout, make pictures.
    std::vector<std::uint8_t> titled;
    // This block has the length and address of an ordinary screen, so size and place alone cannot
    // tell it from a picture.
    tape::append_block_pair(titled, tape::make_code_header("title", 6912, 16384, 32768),
                            std::vector<std::uint8_t>(6912, 0x38));
    titled.insert(titled.end(), first.begin(), first.end());
    titled.insert(titled.end(), second.begin(), second.end());
    const std::string title_told =
        "scrview: x.tap: blocks 1 to 2: not pictures or stream frames, skipped: CODE \"title\" of 6912 bytes at "
        "16384\n";
    // `told` is the whole error output, compared exactly, so an additional message fails the row
    // too. `written` names only some of the files.
    struct row {
        const char* name;
        std::vector<std::uint8_t> file;
        std::string told;
        std::vector<std::string> written;
    };
    const row rows[] = {
        {"a loader in front of frames",
         frames,
         "scrview: x.tap: blocks 1 to 2: not pictures or stream frames, skipped: program \"loader\"\n",
         {"x-00001.png", "x-00002.png", "x-contact.png"}},
        {"pictures among other blocks",
         pictures,
         "scrview: x.tap: block 1: not a picture or stream frame, skipped: a headerless block of 300 bytes\n"
         "scrview: x.tap: blocks 6 to 7: not pictures or stream frames, skipped: CODE \"music\" of 100 bytes at "
         "40000\n",
         {"x-001-blend.png", "x-002-even.png"}},
        {"another program's title screen in front of pictures",
         titled,
         title_told,
         {"x-001-blend.png", "x-002-even.png"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        scratch_dir dir;
        test_support::write_file(dir / "x.tap", r.file);
        const auto run = run_scrview(dir, {"x.tap"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, r.told);
        for (const std::string& name : r.written) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    }
    {
        // The picture files and the slideshow take the same two pictures.
        scratch_dir dir;
        test_support::write_file(dir / "x.tap", titled);
        // Both exports are asked for in one run, so a difference in which pictures they take would
        // show in the counts.
        const auto run = run_scrview(dir, {"--export", "img,slideshow", "x.tap"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, title_told);
        EXPECT_NE(run.out.find("x.tap: 2 ZX Spectrum picture(s), 2 IMG file(s), 1 slideshow file(s)"),
                  std::string::npos)
            << run.out;
        // Seed 4 also made `second`, so this rebuilds the screens that must be in the second IMG
        // file. Had the title been taken for a screen, other bytes would stand there.
        const random_picture fourth = make_random_picture({}, 4);
        EXPECT_TRUE(test_support::read_file(dir / "x-002.img") ==
                    formats::zx_picture_files::encode_img(fourth.even, fourth.odd));
    }

    // The slideshow tape among the inputs of the next slideshow run: its own
    // blocks are named, and the run goes on.
    scratch_dir dir;
    test_support::write_file(dir / "pv.tap", first);
    // This run has to come first, as it writes the pv-slideshow.tap that the next one reads.
    ASSERT_EQ(run_scrview(dir, {"--export", "slideshow", "pv.tap"}).status, 0);
    const auto again = run_scrview(dir, {"--export", "slideshow", "pv.tap", "pv-slideshow.tap"});
    EXPECT_EQ(again.status, 0);
    // The viewer's size is taken from its code, so the expected text follows when the viewer
    // changes. Two block pairs and two headerless blocks make up the six.
    EXPECT_EQ(again.err,
              "scrview: pv-slideshow.tap: blocks 1 to 6: not pictures or stream frames, skipped: program "
              "\"slideshow\", CODE \"viewer\" of " +
                  std::to_string(scrview::viewer::code.size()) + " bytes at 32768, 2 headerless blocks\n");
    // An input without any picture is still reported, with a count of 0, and does not change the
    // status.
    EXPECT_NE(again.out.find("pv-slideshow.tap: 0 slideshow file(s) written to .\n"), std::string::npos) << again.out;
}

// Random edits to a sound tape must neither crash a reader nor yield a picture or frame of the
// wrong size. Both seeds are fixed, so a failing round comes back on the next run.
TEST(ScrviewBadInput, ReadersSurviveArbitraryDamage) {
    std::vector<std::uint8_t> base = zx_picture_bytes(2);
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes = base;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // `at` is always inside the file, so the resize below can only shorten it, down to
            // nothing when `at` is 0.
            const std::size_t at = random() % bytes.size();
            switch (random() % 3) {
            case 0: bytes[at] = static_cast<std::uint8_t>(random()); break;
            case 1: bytes.resize(at); break;
            default: bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<std::uint8_t>(random()));
            }
            // An empty file would make the next edit take a remainder by zero, so one byte is put
            // back.
            if (bytes.empty()) bytes.push_back(0);
        }
        // All three readers get the same bytes, though these began as a tape, so two of them are
        // also tried on a foreign format.
        const scrview::reading tap = scrview::read_tap_file(bytes);
        const scrview::reading stream = scrview::read_stream_bin(bytes);
        const scrview::reading c64 = scrview::read_c64_raw(bytes, 1);
        for (const auto& pair : tap.zx_pictures) {
            ASSERT_EQ(pair.even.size(), pair.odd.size());
            // 6144 bytes of bitmap and one attribute byte for each cell: 6912 in all at cell
            // height 8, and 12288 at height 1.
            ASSERT_EQ(pair.even.size(), 6144u + 6144u / static_cast<unsigned>(pair.cell_height));
        }
        // 768 attribute bytes and 1536 bytes of samples, which is 64 * 48 samples at two to the
        // byte.
        for (const auto& frame : tap.frames) ASSERT_EQ(frame.samples.size() + frame.attributes.size(), 2304u);
        ASSERT_LE(stream.frames.size() * 2560, bytes.size());
        // At cell height 1 a picture takes 32000 bytes. Bytes left over must come with a problem:
        // if none is reported, the pictures have to account for the whole file. An undamaged base
        // of 13874 bytes would give no picture and so needs a problem.
        ASSERT_EQ(c64.c64_pictures.size() * 32000 + (c64.problems.empty() ? 0 : bytes.size() % 32000), bytes.size());
    }
}

}  // namespace
