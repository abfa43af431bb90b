// scrview --export: the machines' picture files hold exactly the screens
// parvolin wrote, pictures whose cells a format cannot hold are refused by
// name, and an independent reader (ImageMagick) sees what scrview draws.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "tests/scrview/scrview_support.h"

namespace {

using namespace scrview_test;

std::vector<std::uint8_t> joined(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::vector<std::uint8_t> bytes = a;
    bytes.insert(bytes.end(), b.begin(), b.end());
    return bytes;
}

std::set<std::string> files_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// One TAP file holding pictures of every cell height: each format takes
// the pictures whose cells it holds, byte for byte, and names the others.
TEST(ScrviewExport, ZxFormatsHoldTheScreensOfTheirCellHeight) {
    const std::vector<random_picture> pictures = {make_random_picture({}, 1), make_random_picture({"-a2"}, 2),
                                                  make_random_picture({"-a1"}, 3), make_random_picture({"-a4"}, 4)};
    scratch_dir dir;
    test_support::write_file(dir / "pv.tap", concatenated(pictures));
    const auto run = run_scrview(dir, {"--export", "scr,img,ifl,mlt,art,png", "-o", "out", "pv.tap"});
    EXPECT_EQ(run.status, 1);
    const std::map<std::string, std::vector<std::uint8_t>> expected = {
        {"pv-001-even.scr", pictures[0].even},
        {"pv-001-odd.scr", pictures[0].odd},
        {"pv-001.img", joined(pictures[0].even, pictures[0].odd)},
        {"pv-002-even.ifl", pictures[1].even},
        {"pv-002-odd.ifl", pictures[1].odd},
        {"pv-003-even.mlt", pictures[2].even},
        {"pv-003-odd.mlt", pictures[2].odd},
    };
    for (const auto& [name, bytes] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::exists(dir / "out" / name));
        EXPECT_EQ(test_support::read_file(dir / "out" / name), bytes);
    }
    EXPECT_EQ(expected.at("pv-001-even.scr").size(), 6912u);
    EXPECT_EQ(expected.at("pv-001.img").size(), 13824u);
    EXPECT_EQ(expected.at("pv-002-odd.ifl").size(), 9216u);
    EXPECT_EQ(expected.at("pv-003-odd.mlt").size(), 12288u);
    // Everything else is a PNG picture: three per picture.
    const std::set<std::string> written = files_in(dir / "out");
    EXPECT_EQ(written.size(), expected.size() + 12) << run.out;
    for (const char* refusal :
         {"pv.tap: picture 2: its cells of 2 lines do not fit scr, which takes cells of 8 lines; no scr file written",
          "pv.tap: picture 4: its cells of 4 lines do not fit img, which takes cells of 8 lines",
          "pv.tap: picture 1: its cells of 8 lines do not fit ifl, which takes cells of 2 lines",
          "pv.tap: picture 4: its cells of 4 lines do not fit mlt, which takes cells of 1 line;",
          "pv.tap: picture 3: a ZX Spectrum picture does not fit art, which holds C-64 screens"}) {
        EXPECT_NE(run.err.find(refusal), std::string::npos) << refusal << "\n" << run.err;
    }
    EXPECT_NE(run.out.find("pv.tap: 4 ZX Spectrum picture(s), 2 SCR file(s), 1 IMG file(s), 2 IFL file(s), "
                           "2 MLT file(s), 0 Art Studio file(s), 12 PNG file(s) written to out"),
              std::string::npos)
        << run.out;
}

TEST(ScrviewExport, ArtStudioFilesOfC64Pictures) {
    const std::vector<random_picture> pictures = {make_random_picture({"-v"}, 5), make_random_picture({"-v"}, 6)};
    scratch_dir dir;
    test_support::write_file(dir / "pv.vic", concatenated(pictures));
    const auto run = run_scrview(dir, {"--c64", "--export=art,scr", "pv.vic"});
    EXPECT_EQ(run.status, 1);  // scr holds no C-64 picture
    EXPECT_NE(run.err.find("pv.vic: picture 2: a C-64 picture does not fit scr, which holds ZX Spectrum screens"),
              std::string::npos)
        << run.err;
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        for (const char* screen : {"even", "odd"}) {
            const std::string name = "pv-00" + std::to_string(p + 1) + "-" + screen + ".art";
            SCOPED_TRACE(name);
            const std::vector<std::uint8_t> art = test_support::read_file(dir / name);
            ASSERT_EQ(art.size(), 9009u);
            EXPECT_EQ(art[0], 0x00);  // loads at 0x2000
            EXPECT_EQ(art[1], 0x20);
            const auto& bytes = std::string(screen) == "even" ? pictures[p].even : pictures[p].odd;
            ASSERT_EQ(bytes.size(), 9000u);
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), art.begin() + 2));
            for (std::size_t i = 9002; i < 9009; ++i) EXPECT_EQ(art[i], 0) << "border and padding byte " << i;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "pv-001-even.png"));

    scratch_dir fine;
    test_support::write_file(fine / "fine.vic", make_random_picture({"-v", "-a2"}, 7).file);
    const auto refused = run_scrview(fine, {"-v", "-a", "2", "--export", "art", "fine.vic"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("picture 1: its cells of 2 lines do not fit art, which takes cells of 8 lines"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(files_in(fine.path()), std::set<std::string>{"fine.vic"});
}

TEST(ScrviewExport, FormatsThatFitEveryPictureSucceed) {
    scratch_dir dir;
    test_support::write_file(dir / "a.tap", make_random_picture({}, 8).file);
    const auto run = run_scrview(dir, {"--export", "img,scr,img", "a.tap"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_NE(run.out.find("a.tap: 1 ZX Spectrum picture(s), 1 IMG file(s), 2 SCR file(s) written to ."),
              std::string::npos)
        << run.out;
    EXPECT_EQ(files_in(dir.path()), (std::set<std::string>{"a.tap", "a-001.img", "a-001-even.scr", "a-001-odd.scr"}));
}

TEST(ScrviewExport, StreamFramesHaveOnlyPictures) {
    scratch_dir dir;
    std::vector<std::uint8_t> record(2560, 0);
    const std::string name = "00000001.png";
    std::copy(name.begin(), name.end(), record.begin() + 768);
    test_support::write_file(dir / "s.bin", record);
    const auto run = run_scrview(dir, {"--export", "png,scr", "s.bin"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("s.bin: stream frames do not fit scr"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "s-00001.png"));
}

TEST(ScrviewExport, UnknownFormatsAreABadCommandLine) {
    scratch_dir dir;
    for (const char* value : {"jpeg", "scr,", "", "scr,,png", "SCR", "GIF"}) {
        const auto run = run_scrview(dir, {"--export", value, "x.tap"});
        EXPECT_EQ(run.status, 2) << value;
        EXPECT_NE(run.err.find("(scr, img, ifl, mlt, art, hle, hlf, png, gif, slideshow)"), std::string::npos)
            << value << ": " << run.err;
    }
}

// ImageMagick reads the standard screen on its own: every pixel of its
// picture must show the colour scrview draws there, up to the palette,
// that is one of its colours always stands for the same one of ours.
TEST(ScrviewExport, ImageMagickSeesTheScreenScrviewDraws) {
    scratch_dir dir;
    test_support::write_file(dir / "pv.tap", make_random_picture({"-b50"}, 9).file);
    ASSERT_EQ(run_scrview(dir, {"--export", "scr,png", "pv.tap"}).status, 0);
    const auto converted = run_shell(dir, "convert pv-001-odd.scr PNG24:magick.png");
    ASSERT_EQ(converted.status, 0) << "ImageMagick's convert must be installed (scripts/install-deps): "
                                   << converted.err;
    const auto theirs = test_support::read_png_rgb(dir / "magick.png");
    const auto ours = test_support::read_png_rgb(dir / "pv-001-odd.png");
    ASSERT_EQ(theirs.width, 256);
    ASSERT_EQ(theirs.height, 192);
    struct colour_less {
        bool operator()(const colour& a, const colour& b) const {
            return std::tie(a.red, a.green, a.blue) < std::tie(b.red, b.green, b.blue);
        }
    };
    std::map<colour, colour, colour_less> ours_for_theirs, theirs_for_ours;
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 256; ++x) {
            const colour t = theirs.at(x, y), o = ours.at(x, y);
            const colour& seen = ours_for_theirs.emplace(t, o).first->second;
            ASSERT_EQ(seen, o) << "pixel " << x << "," << y;
            ASSERT_EQ(theirs_for_ours.emplace(o, t).first->second, t) << "pixel " << x << "," << y;
        }
    }
    // Random cells use all sixteen palette entries; black is in both halves.
    EXPECT_EQ(ours_for_theirs.size(), 15u);
}

}  // namespace
