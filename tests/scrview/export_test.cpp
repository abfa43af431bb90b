// scrview --export: the machines' picture files hold exactly the screens
// parvolin wrote, pictures whose cells a format cannot hold are refused by
// name, and an independent reader (ImageMagick) sees what scrview draws.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "formats/stream_record.h"
#include "render/stream_screen.h"
#include "scrview/player/player_code.h"
#include "tape/tap_reader.h"
#include "tests/scrview/scrview_support.h"

namespace {

using namespace scrview_test;

// The order matters to the caller: an IMG file is expected to hold the even screen first and the
// odd one straight after it.
std::vector<std::uint8_t> joined(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::vector<std::uint8_t> bytes = a;
    bytes.insert(bytes.end(), b.begin(), b.end());
    return bytes;
}

// Directory iteration has no fixed order, so the names go into a set and can be compared whole.
// Subfolders are not entered, and input files in the folder are listed too.
std::set<std::string> files_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// One TAP file holding pictures of every cell height: each format takes
// the pictures whose cells it holds, byte for byte, and names the others.
TEST(ScrviewExport, ZxFormatsHoldTheScreensOfTheirCellHeight) {
    // The refusals below show the cell heights these options give: 8, 2, 1 and 4 lines. Pictures
    // are numbered from 1 in file names and messages, so pictures[0] is pv-001. The last argument
    // is a different number for each picture.
    const std::vector<random_picture> pictures = {make_random_picture({}, 1), make_random_picture({"-a2"}, 2),
                                                  make_random_picture({"-a1"}, 3), make_random_picture({"-a4"}, 4)};
    scratch_dir dir;
    test_support::write_file(dir / "pv.tap", concatenated(pictures));
    const auto run = run_scrview(dir, {"--export", "scr,img,ifl,mlt,art,png", "-o", "out", "pv.tap"});
    // A refused combination of picture and format makes the status 1, yet the files that do fit
    // are still written, as the rest of the test checks.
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
    // The ASSERT ends the test at a missing file, before read_file is asked for it.
    for (const auto& [name, bytes] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::exists(dir / "out" / name));
        EXPECT_EQ(test_support::read_file(dir / "out" / name), bytes);
    }
    // The sizes are spelled out because the comparison above would also pass if both sides had the
    // same wrong length. A bitmap is 6144 bytes and each row of cells adds 32 attributes: 24 rows
    // give 6912, 96 rows of 2 lines give 9216, 192 rows of 1 line give 12288. IMG is twice 6912.
    EXPECT_EQ(expected.at("pv-001-even.scr").size(), 6912u);
    EXPECT_EQ(expected.at("pv-001.img").size(), 13824u);
    EXPECT_EQ(expected.at("pv-002-odd.ifl").size(), 9216u);
    EXPECT_EQ(expected.at("pv-003-odd.mlt").size(), 12288u);
    // Everything else is a PNG picture: three per picture.
    const std::set<std::string> written = files_in(dir / "out");
    // Seven files listed above plus twelve PNGs make 19, so a refused format cannot have left a
    // stray file behind. Picture 4, with cells of 4 lines, fits none of the other formats and
    // appears as PNGs alone.
    EXPECT_EQ(written.size(), expected.size() + 12) << run.out;
    // Each text is searched for as a part of the error output, so the order of the messages is
    // free. The semicolon after "1 line" pins the singular.
    for (const char* refusal :
         {"pv.tap: picture 2: its cells of 2 lines do not fit scr, which takes cells of 8 lines; no scr file written",
          "pv.tap: picture 4: its cells of 4 lines do not fit img, which takes cells of 8 lines",
          "pv.tap: picture 1: its cells of 8 lines do not fit ifl, which takes cells of 2 lines",
          "pv.tap: picture 4: its cells of 4 lines do not fit mlt, which takes cells of 1 line;",
          "pv.tap: picture 3: a ZX Spectrum picture does not fit art, which holds C-64 screens"}) {
        EXPECT_NE(run.err.find(refusal), std::string::npos) << refusal << "\n" << run.err;
    }
    // The counts stand in the order of the --export list, and a format that wrote nothing is still
    // named with 0. One picture makes two SCR files but a single IMG file.
    EXPECT_NE(run.out.find("pv.tap: 4 ZX Spectrum picture(s), 2 SCR file(s), 1 IMG file(s), 2 IFL file(s), "
                           "2 MLT file(s), 0 Art Studio file(s), 12 PNG file(s) written to out"),
              std::string::npos)
        << run.out;
}

TEST(ScrviewExport, ArtStudioFilesOfC64Pictures) {
    const std::vector<random_picture> pictures = {make_random_picture({"-v"}, 5), make_random_picture({"-v"}, 6)};
    scratch_dir dir;
    test_support::write_file(dir / "pv.vic", concatenated(pictures));
    // This run uses the "--export=" spelling with the value attached, and no -o, so the files land
    // beside the input.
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
            // 2 address bytes, 9000 screen bytes and 7 trailing bytes make 9009. The ASSERT also
            // keeps the fixed indexes below inside the vector.
            ASSERT_EQ(art.size(), 9009u);
            EXPECT_EQ(art[0], 0x00);  // loads at 0x2000
            EXPECT_EQ(art[1], 0x20);
            const auto& bytes = std::string(screen) == "even" ? pictures[p].even : pictures[p].odd;
            // std::equal takes its length from this vector alone, so a longer screen would read
            // past the end of art.
            ASSERT_EQ(bytes.size(), 9000u);
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), art.begin() + 2));
            for (std::size_t i = 9002; i < 9009; ++i) EXPECT_EQ(art[i], 0) << "border and padding byte " << i;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "pv-001-even.png"));

    // A second folder keeps the files of the first run out of the listing that ends this test.
    scratch_dir fine;
    test_support::write_file(fine / "fine.vic", make_random_picture({"-v", "-a2"}, 7).file);
    const auto refused = run_scrview(fine, {"-v", "-a", "2", "--export", "art", "fine.vic"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("picture 1: its cells of 2 lines do not fit art, which takes cells of 8 lines"),
              std::string::npos)
        << refused.err;
    // The input is alone in the folder: the refused picture left no partial or empty .art file.
    EXPECT_EQ(files_in(fine.path()), std::set<std::string>{"fine.vic"});
}

TEST(ScrviewExport, FormatsThatFitEveryPictureSucceed) {
    scratch_dir dir;
    test_support::write_file(dir / "a.tap", make_random_picture({}, 8).file);
    // img is named twice on purpose. The repeat neither writes nor counts a second file, and the
    // summary keeps the order of first mention, IMG before SCR.
    const auto run = run_scrview(dir, {"--export", "img,scr,img", "a.tap"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_NE(run.out.find("a.tap: 1 ZX Spectrum picture(s), 1 IMG file(s), 2 SCR file(s) written to ."),
              std::string::npos)
        << run.out;
    // The odd and even SCR files and the one IMG file are the whole output, next to the input
    // itself.
    EXPECT_EQ(files_in(dir.path()), (std::set<std::string>{"a.tap", "a-001.img", "a-001-even.scr", "a-001-odd.scr"}));
}

namespace stream = formats::stream_record;

// Stream frames of random samples and attributes (bright, no flash, as
// quarnel writes them).
struct random_stream {
    // Entry f here and entry f of attributes make up one frame. The constructor fills both
    // together, so they have equal length.
    std::vector<std::vector<std::uint8_t>> samples;
    std::vector<std::vector<std::uint8_t>> attributes;

    // std::mt19937 gives the same sequence for the same seed on each platform, so a failing stream
    // can be reproduced. Samples are drawn before attributes, frame by frame; changing that order
    // changes the data.
    random_stream(std::size_t frames, unsigned seed) {
        std::mt19937 random(seed);
        for (std::size_t f = 0; f < frames; ++f) {
            samples.emplace_back(stream::sample_size);
            for (auto& b : samples.back()) b = static_cast<std::uint8_t>(random());
            attributes.emplace_back(stream::attribute_size);
            // 0x3F keeps the ink and paper bits, and 0x40 sets bright while bit 7, flash, stays
            // clear. A drawn 0xFF becomes 0x7F and 0x80 becomes 0x40.
            for (auto& b : attributes.back()) b = static_cast<std::uint8_t>((random() & 0x3F) | 0x40);
        }
    }
    // f must be below the frame count, as neither index is checked. tap() leaves the name block
    // empty; bin() passes a filled one.
    stream::frame frame(std::size_t f, std::span<const std::uint8_t> name_block = {}) const {
        return {attributes[f], samples[f], name_block};
    }
    // The pairs follow each other in frame order with nothing between them, which lets the player
    // test look for this whole run of bytes at the end of its tape.
    std::vector<std::uint8_t> tap() const {
        std::vector<std::uint8_t> bytes;
        for (std::size_t f = 0; f < samples.size(); ++f) {
            const auto pair = stream::encode_tap_pair(frame(f));
            bytes.insert(bytes.end(), pair.begin(), pair.end());
        }
        return bytes;
    }
    // Holds the same frames as tap(), but each record also carries a file name, padded with zeros
    // to the block's size. The copy is not bounded, so the text must fit the block. Frame 0 is
    // named 00000001.png; the seven fixed zeros give eight digits up to the ninth frame.
    std::vector<std::uint8_t> bin() const {
        std::vector<std::uint8_t> bytes;
        for (std::size_t f = 0; f < samples.size(); ++f) {
            std::vector<std::uint8_t> name(stream::name_block_size, 0);
            const std::string text = "0000000" + std::to_string(f + 1) + ".png";
            std::copy(text.begin(), text.end(), name.begin());
            const auto record = stream::encode_record(frame(f, name));
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        return bytes;
    }
};

// Stream frames fit the standard screen, one file each; the other picture
// files refuse them.
TEST(ScrviewExport, StreamFramesFitOnlyScr) {
    const random_stream frames(2, 10);
    scratch_dir dir;
    test_support::write_file(dir / "s.bin", frames.bin());
    const auto run = run_scrview(dir, {"--export", "png,scr,img", "s.bin"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("s.bin: stream frames do not fit img"), std::string::npos) << run.err;
    // The absence is checked as well, since the status 1 alone would not tell which of the formats
    // was refused.
    EXPECT_EQ(run.err.find("do not fit scr"), std::string::npos) << run.err;
    for (std::size_t f = 0; f < 2; ++f) {
        // Frame files carry five digits counted from 1, so frame 0 is s-00001, unlike the three
        // digits of pictures.
        const std::string stem = "s-0000" + std::to_string(f + 1);
        EXPECT_TRUE(std::filesystem::exists(dir / (stem + ".png")));
        const auto scr = test_support::read_file(dir / (stem + ".scr"));
        ASSERT_EQ(scr.size(), 6912u);
        // This ties the file to what the renderer makes of the frame. The attribute check after it
        // does not rely on the renderer: the 768 bytes behind the 6144 of bitmap must be the
        // frame's own.
        EXPECT_EQ(scr, render::stream_frame_screen(frames.samples[f], frames.attributes[f]));
        EXPECT_TRUE(std::equal(frames.attributes[f].begin(), frames.attributes[f].end(), scr.begin() + 6144))
            << "the attributes as stored";
    }
    EXPECT_NE(run.out.find("s.bin: 2 stream frame(s), 3 PNG file(s), 2 SCR file(s), 0 IMG file(s)"), std::string::npos)
        << run.out;
}

// The player tape from either stream file is the same; the pace goes into
// the player.
TEST(ScrviewExport, PlayerOfAStreamFromEitherFile) {
    const random_stream frames(3, 11);
    scratch_dir dir;
    test_support::write_file(dir / "stream.bin", frames.bin());
    test_support::write_file(dir / "stream.tap", frames.tap());
    // Both inputs give the name stream-player.tap, so this run writes to its own folder; otherwise
    // the second would replace the first and the comparison would mean nothing.
    ASSERT_EQ(run_scrview(dir, {"--export", "player", "-o", "bin", "stream.bin"}).status, 0);
    const auto run = run_scrview(dir, {"--export", "player", "stream.tap"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("stream.tap: 3 stream frame(s), 1 player file(s) written to ."), std::string::npos)
        << run.out;
    const auto tape = test_support::read_file(dir / "stream-player.tap");
    EXPECT_EQ(test_support::read_file(dir / "bin" / "stream-player.tap"), tape);
    // quarnel's tape follows the loader and the player unchanged.
    const auto quarnel_tape = frames.tap();
    // Besides showing that something precedes the stream, this keeps the iterator computed below
    // from falling before the start of the tape.
    ASSERT_GT(tape.size(), quarnel_tape.size());
    EXPECT_TRUE(
        std::equal(quarnel_tape.begin(), quarnel_tape.end(), tape.end() - static_cast<long>(quarnel_tape.size())));

    // Reads the pace byte out of the tape's fourth block, at the distance of its address from the
    // player's start. A tape with too few blocks or too short a block gives -1, which no byte can
    // equal, so the expectation fails without reading out of range.
    const auto pace_in = [](const std::vector<std::uint8_t>& bytes) {
        const tape::tap_contents read = tape::read_tap(bytes);
        const std::size_t at = scrview::player::pace - scrview::player::player_start;
        return read.blocks.size() > 3 && read.blocks[3].contents.size() > at ? int{read.blocks[3].contents[at]} : -1;
    };
    // 4 is the pace when the command line gives none.
    EXPECT_EQ(pace_in(tape), 4);
    ASSERT_EQ(run_scrview(dir, {"--export", "player", "--pace", "9", "-o", "slow", "stream.tap"}).status, 0);
    EXPECT_EQ(pace_in(test_support::read_file(dir / "slow" / "stream-player.tap")), 9);
}

TEST(ScrviewExport, NoPlayerWithoutStreamFrames) {
    scratch_dir dir;
    test_support::write_file(dir / "pv.tap", make_random_picture({}, 12).file);
    const auto run = run_scrview(dir, {"--export", "player", "pv.tap"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("pv.tap: no stream frames; no player written"), std::string::npos) << run.err;
    EXPECT_EQ(files_in(dir.path()), std::set<std::string>{"pv.tap"});
    // 0 and 256 lie just outside the range, "x" is no number and "4.5" is not a whole one. These
    // are command line faults with status 2, whereas the missing frames above gave status 1.
    for (const char* pace : {"0", "256", "x", "4.5"}) {
        const auto refused = run_scrview(dir, {"--export", "player", "--pace", pace, "pv.tap"});
        EXPECT_EQ(refused.status, 2) << pace;
        EXPECT_NE(refused.err.find(std::string("bad pace '") + pace + "' (1 to 255)"), std::string::npos)
            << refused.err;
    }
}

TEST(ScrviewExport, UnknownFormatsAreABadCommandLine) {
    scratch_dir dir;
    // x.tap is never created, so the complaint comes from the option's value. "scr,", "" and
    // "scr,,png" each contain an empty item, and "SCR" and "GIF" show that capitals do not match.
    for (const char* value : {"jpeg", "scr,", "", "scr,,png", "SCR", "GIF"}) {
        const auto run = run_scrview(dir, {"--export", value, "x.tap"});
        EXPECT_EQ(run.status, 2) << value;
        EXPECT_NE(run.err.find("(scr, img, ifl, mlt, art, hle, hlf, png, gif, slideshow, player)"), std::string::npos)
            << value << ": " << run.err;
    }
}

// -t names a picture file's form for every file of the run: a file of that
// form converts, any other is one fault line and the status 1; a name that
// is no kind is a bad command line that lists the kinds.
TEST(ScrviewExport, TypeNamesAPictureFileForm) {
    scratch_dir dir;
    // Two leading bytes and 32768 of data. Byte 0 stays 0 and byte 1 is 0x40, which read low byte
    // first is the address 0x4000.
    std::vector<std::uint8_t> hle(32770, 0);
    hle[1] = 0x40;
    hle[2] = 0x80;  // the even screen's first bitmap byte
    test_support::write_file(dir / "x.hle", hle);
    // 9009 bytes is the right size for an Art Studio file, so the refusal below shows that -t
    // overrides what the name and size suggest.
    test_support::write_file(dir / "y.art", std::vector<std::uint8_t>(9009, 0));
    const auto run = run_scrview(dir, {"-t", "hle", "--export", "hlf", "x.hle", "y.art"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("x.hle: 1 C-64 picture(s), 1 Hires-Interlace file(s) written to ."), std::string::npos)
        << run.out;
    // The whole error output is compared, so one line for y.art and nothing about x.hle is
    // required.
    EXPECT_EQ(run.err, "scrview: y.art: its size (9009 bytes) does not fit hle, whose files hold 32770 bytes\n");
    const std::vector<std::uint8_t> hlf = test_support::read_file(dir / "x-001.hlf");
    // 24578 is 2 + 24576. The marked byte is again the first after the two leading ones, which
    // shows that the bitmap was carried over and not left blank.
    ASSERT_EQ(hlf.size(), 24578u);
    EXPECT_EQ(hlf[2], 0x80);
    EXPECT_FALSE(std::filesystem::exists(dir / "y-001.hlf"));

    const auto bad = run_scrview(dir, {"-t", "koala", "x.hle"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("bad type 'koala' (tap, stream, c64, scr, img, ifl, mlt, art, hle, hlf)"), std::string::npos)
        << bad.err;
}

// ImageMagick reads the standard screen on its own: every pixel of its
// picture must show the colour scrview draws there, up to the palette,
// that is one of its colours always stands for the same one of ours.
// `colours` is how many the picture has.
void expect_imagemagick_sees(const scratch_dir& dir, const std::string& scr, const std::string& png,
                             std::size_t& colours) {
    // The PNG24 prefix makes convert write plain 24-bit RGB instead of choosing a form by content.
    // Each call overwrites magick.png.
    const auto converted = run_shell(dir, "convert " + scr + " PNG24:magick.png");
    // An ASSERT leaves just this helper, and needs a function returning void, which is why the
    // count goes out through a reference. After a failure it keeps the caller's 0, so the caller's
    // check fails too.
    ASSERT_EQ(converted.status, 0) << "ImageMagick's convert must be installed (scripts/install-deps): "
                                   << converted.err;
    const auto theirs = test_support::read_png_rgb(dir / "magick.png");
    const auto ours = test_support::read_png_rgb(dir / png);
    ASSERT_EQ(theirs.width, 256);
    ASSERT_EQ(theirs.height, 192);
    struct colour_less {
        bool operator()(const colour& a, const colour& b) const {
            return std::tie(a.red, a.green, a.blue) < std::tie(b.red, b.green, b.blue);
        }
    };
    // Two maps are needed for a one-to-one match: the first catches one of their colours standing
    // for two of ours, the second two of theirs standing for one of ours.
    std::map<colour, colour, colour_less> ours_for_theirs, theirs_for_ours;
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 256; ++x) {
            const colour t = theirs.at(x, y), o = ours.at(x, y);
            // emplace inserts only when the key is new and otherwise returns the pair already
            // there. The first pixel of a colour thus sets its partner, and later pixels are
            // compared with it.
            const colour& seen = ours_for_theirs.emplace(t, o).first->second;
            ASSERT_EQ(seen, o) << scr << ", pixel " << x << "," << y;
            ASSERT_EQ(theirs_for_ours.emplace(o, t).first->second, t) << scr << ", pixel " << x << "," << y;
        }
    }
    // Reached only when all pixels matched, and then both maps have the same size.
    colours = ours_for_theirs.size();
}

TEST(ScrviewExport, ImageMagickSeesTheScreenScrviewDraws) {
    scratch_dir dir;
    test_support::write_file(dir / "pv.tap", make_random_picture({"-b50"}, 9).file);
    ASSERT_EQ(run_scrview(dir, {"--export", "scr,png", "pv.tap"}).status, 0);
    std::size_t colours = 0;
    expect_imagemagick_sees(dir, "pv-001-odd.scr", "pv-001-odd.png", colours);
    // Random cells use all sixteen palette entries; black is in both halves.
    EXPECT_EQ(colours, 15u);
}

// A stream frame's screen file is its picture.
TEST(ScrviewExport, ImageMagickSeesTheStreamFrameScrviewDraws) {
    scratch_dir dir;
    // random_stream sets bright in each attribute, which leaves three bits for ink or paper and so
    // 8 possible colours, against 15 for the picture in the test above.
    test_support::write_file(dir / "stream.tap", random_stream(2, 13).tap());
    ASSERT_EQ(run_scrview(dir, {"--export", "scr,png", "stream.tap"}).status, 0);
    for (const char* frame : {"stream-00001", "stream-00002"}) {
        std::size_t colours = 0;
        expect_imagemagick_sees(dir, std::string(frame) + ".scr", std::string(frame) + ".png", colours);
        // Bright colours only, black among them.
        EXPECT_EQ(colours, 8u) << frame;
    }
}

}  // namespace
