// scrview --export hle, hlf and gif: both screens of a C-64 picture in the
// interlace files C-64 viewers load, pictures those cannot hold refused by
// name, and animated GIFs that an independent reader (ImageMagick) reads
// back frame by frame as scrview's own pictures, with their delays and
// endless looping.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <sstream>

#include "formats/c64_memory_image.h"
#include "tests/scrview/scrview_support.h"

namespace {

using namespace scrview_test;
using bytes = std::vector<std::uint8_t>;

std::set<std::string> files_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

bool holds_at(const bytes& file, std::size_t offset, std::span<const std::uint8_t> part) {
    return offset + part.size() <= file.size() &&
           std::equal(part.begin(), part.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

TEST(ScrviewInterlaceExport, BothScreensOfEachC64PictureInOneFile) {
    const std::vector<random_picture> pictures = {make_random_picture({"-v"}, 11), make_random_picture({"-v"}, 12)};
    scratch_dir dir;
    test_support::write_file(dir / "pv.vic", concatenated(pictures));
    const auto run = run_scrview(dir, {"--export", "hle,hlf", "pv.vic"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_NE(run.out.find("pv.vic: 2 C-64 picture(s), 2 Hires-Lace file(s), 2 Hires-Interlace file(s) written to ."),
              std::string::npos)
        << run.out;
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        const std::string stem = "pv-00" + std::to_string(p + 1);
        SCOPED_TRACE(stem);
        const bytes hle = test_support::read_file(dir / (stem + ".hle"));
        const bytes hlf = test_support::read_file(dir / (stem + ".hlf"));
        ASSERT_EQ(hle.size(), 32770u);
        ASSERT_EQ(hlf.size(), 24578u);
        const std::span<const std::uint8_t> even(pictures[p].even), odd(pictures[p].odd);
        ASSERT_EQ(even.size(), 9000u);
        // Load address, then memory from it: 0x4000 and 0x2000.
        EXPECT_TRUE(holds_at(hle, 0, bytes{0x00, 0x40}));
        EXPECT_TRUE(holds_at(hlf, 0, bytes{0x00, 0x20}));
        EXPECT_TRUE(holds_at(hle, 2 + 0x0000, even.first(8000)));    // bitmap A at 0x4000
        EXPECT_TRUE(holds_at(hle, 2 + 0x2000, even.subspan(8000)));  // screen RAM A at 0x6000
        EXPECT_TRUE(holds_at(hle, 2 + 0x4000, odd.subspan(8000)));   // screen RAM B at 0x8000
        EXPECT_TRUE(holds_at(hle, 2 + 0x6000, odd.first(8000)));     // bitmap B at 0xA000
        EXPECT_TRUE(holds_at(hlf, 2 + 0x0000, even.first(8000)));    // bitmap A at 0x2000
        EXPECT_TRUE(holds_at(hlf, 2 + 0x2400, odd.subspan(8000)));   // screen RAM B at 0x4400
        EXPECT_TRUE(holds_at(hlf, 2 + 0x2800, even.subspan(8000)));  // screen RAM A at 0x4800
        EXPECT_TRUE(holds_at(hlf, 2 + 0x4000, odd.first(8000)));     // bitmap B at 0x6000
        // The readers give back the screens parvolin wrote.
        const auto lace = formats::c64_memory_image::decode(formats::c64_memory_image::hires_lace, hle);
        const auto interlace = formats::c64_memory_image::decode(formats::c64_memory_image::hires_interlace, hlf);
        ASSERT_TRUE(lace && interlace);
        EXPECT_EQ(lace->even, pictures[p].even);
        EXPECT_EQ(lace->odd, pictures[p].odd);
        EXPECT_EQ(interlace->even, pictures[p].even);
        EXPECT_EQ(interlace->odd, pictures[p].odd);
    }
}

// Finer cells need more than one colour byte per 8 x 8 cell, which the
// formats have no room for; ZX pictures and stream frames are not C-64
// screens. Each is refused by name, and nothing is written for it.
TEST(ScrviewInterlaceExport, PicturesTheFormatsCannotHoldAreRefused) {
    struct refusal_case {
        const char* file;
        bytes contents;
        std::vector<std::string> options;
        std::vector<std::string> messages;
    };
    bytes stream_record(2560, 0);
    const std::string frame_name = "00000001.png";
    std::copy(frame_name.begin(), frame_name.end(), stream_record.begin() + 768);
    const refusal_case cases[] = {
        {"fine.vic",
         make_random_picture({"-v", "-a2"}, 13).file,
         {"-v", "-a", "2"},
         {"fine.vic: picture 1: its cells of 2 lines do not fit hle, which takes cells of 8 lines; no hle file written",
          "fine.vic: picture 1: its cells of 2 lines do not fit hlf, which takes cells of 8 lines; no hlf file "
          "written"}},
        {"four.vic",
         make_random_picture({"-v", "-a4"}, 14).file,
         {"-a4"},
         {"four.vic: picture 1: its cells of 4 lines do not fit hle",
          "four.vic: picture 1: its cells of 4 lines do "
          "not fit hlf"}},
        {"zx.tap",
         make_random_picture({}, 15).file,
         {},
         {"zx.tap: picture 1: a ZX Spectrum picture does not fit hle, which holds C-64 screens",
          "zx.tap: picture 1: a ZX Spectrum picture does not fit hlf, which holds C-64 screens"}},
        {"s.bin", stream_record, {}, {"s.bin: stream frames do not fit hle", "s.bin: stream frames do not fit hlf"}},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.file);
        scratch_dir dir;
        test_support::write_file(dir / c.file, c.contents);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--export", "hle,hlf", c.file});
        const auto run = run_scrview(dir, args);
        EXPECT_EQ(run.status, 1);
        for (const std::string& message : c.messages) {
            EXPECT_NE(run.err.find(message), std::string::npos) << message << "\n" << run.err;
        }
        EXPECT_EQ(files_in(dir.path()), std::set<std::string>{c.file});
    }
}

// --- animated GIF, read back by ImageMagick -------------------------------------------------

struct gif_reading {
    std::vector<int> delays;  // hundredths of a second, per frame
    std::vector<int> loop_counts;
    std::vector<test_support::rgb_image> frames;  // as a viewer shows them
};

gif_reading read_gif(const scratch_dir& dir, const std::string& name) {
    gif_reading gif;
    const auto listed = run_shell(dir, "identify -format '%T\\n' \"$1\"", {name});
    EXPECT_EQ(listed.status, 0) << "ImageMagick's identify must be installed (scripts/install-deps): " << listed.err;
    std::istringstream delays(listed.out);
    for (int delay; delays >> delay;) gif.delays.push_back(delay);
    // The loop count is part of the long listing only.
    const auto verbose = run_shell(dir, "identify -verbose \"$1\" | sed -n 's/^ *Iterations: //p'", {name});
    std::istringstream loops(verbose.out);
    for (int count; loops >> count;) gif.loop_counts.push_back(count);
    const auto split = run_shell(dir, "convert \"$1\" -coalesce PNG24:\"$1\"-frame-%d.png", {name});
    EXPECT_EQ(split.status, 0) << split.err;
    for (std::size_t i = 0; i < gif.delays.size(); ++i) {
        gif.frames.push_back(test_support::read_png_rgb(dir / (name + "-frame-" + std::to_string(i) + ".png")));
    }
    return gif;
}

void expect_same_picture(const test_support::rgb_image& gif_frame, const std::filesystem::path& png) {
    const test_support::rgb_image ours = test_support::read_png_rgb(png);
    ASSERT_EQ(gif_frame.width, ours.width) << png;
    ASSERT_EQ(gif_frame.height, ours.height) << png;
    EXPECT_TRUE(gif_frame.pixels == ours.pixels) << png << " differs from the GIF's frame";
}

// Pictures of both machines and every cell height: each becomes a GIF of
// its even and odd screen in turn, 2/100 s each, looping for ever.
TEST(ScrviewGifExport, EachPictureAlternatesItsScreens) {
    const std::vector<random_picture> zx = {make_random_picture({}, 21), make_random_picture({"-a4"}, 22),
                                            make_random_picture({"-a2"}, 23), make_random_picture({"-a1"}, 24)};
    scratch_dir dir;
    test_support::write_file(dir / "pv.tap", concatenated(zx));
    test_support::write_file(dir / "c64.vic", make_random_picture({"-v", "-a1"}, 25).file);
    const auto run = run_scrview(dir, {"--export", "gif,png", "-s", "2", "-b", "40", "pv.tap"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("pv.tap: 4 ZX Spectrum picture(s), 4 GIF file(s), 12 PNG file(s) written to ."),
              std::string::npos)
        << run.out;
    const auto c64_run = run_scrview(dir, {"--export", "gif,png", "-s", "2", "-a", "1", "c64.vic"});
    ASSERT_EQ(c64_run.status, 0) << c64_run.err;
    const std::vector<std::string> stems = {"pv-001", "pv-002", "pv-003", "pv-004", "c64-001"};
    for (const std::string& stem : stems) {
        SCOPED_TRACE(stem);
        const gif_reading gif = read_gif(dir, stem + ".gif");
        EXPECT_EQ(gif.delays, (std::vector<int>{2, 2}));
        ASSERT_FALSE(gif.loop_counts.empty()) << "no loop extension";
        for (int count : gif.loop_counts) EXPECT_EQ(count, 0);
        ASSERT_EQ(gif.frames.size(), 2u);
        expect_same_picture(gif.frames[0], dir / (stem + "-even.png"));
        expect_same_picture(gif.frames[1], dir / (stem + "-odd.png"));
    }
    // One global table of the palette, 16 colours: small files.
    const auto header = test_support::read_file(dir / "pv-001.gif");
    ASSERT_GT(header.size(), 13u);
    EXPECT_EQ(std::string(header.begin(), header.begin() + 6), "GIF89a");
    EXPECT_EQ(header[10] & 0x87, 0x83);  // a global table of 2^(3+1) entries
}

// Every stream frame as scrview renders it, 8/100 s each, looping for ever.
TEST(ScrviewGifExport, StreamFramesInOneGif) {
    std::mt19937 random(26);
    bytes stream;
    constexpr int frame_count = 3;
    for (int n = 1; n <= frame_count; ++n) {
        bytes record(2560);
        for (auto& byte : record) byte = static_cast<std::uint8_t>(random());
        char name[16];
        std::snprintf(name, sizeof name, "%08d.png", n);
        std::fill(record.begin() + 768, record.begin() + 1024, 0);
        std::copy(name, name + 12, record.begin() + 768);
        stream.insert(stream.end(), record.begin(), record.end());
    }
    scratch_dir dir;
    test_support::write_file(dir / "clip.bin", stream);
    const auto run = run_scrview(dir, {"--export=png,gif", "-s", "3", "clip.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("clip.bin: 3 stream frame(s), 4 PNG file(s), 1 GIF file(s) written to ."), std::string::npos)
        << run.out;
    const gif_reading gif = read_gif(dir, "clip.gif");
    EXPECT_EQ(gif.delays, std::vector<int>(frame_count, 8));
    ASSERT_FALSE(gif.loop_counts.empty()) << "no loop extension";
    for (int count : gif.loop_counts) EXPECT_EQ(count, 0);
    ASSERT_EQ(gif.frames.size(), std::size_t{frame_count});
    for (int n = 1; n <= frame_count; ++n) {
        expect_same_picture(gif.frames[static_cast<std::size_t>(n - 1)],
                            dir / ("clip-0000" + std::to_string(n) + ".png"));
    }
    EXPECT_FALSE(gif.frames[0].pixels == gif.frames[1].pixels);
}

}  // namespace
