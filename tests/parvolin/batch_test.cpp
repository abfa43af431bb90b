// parvolin-batch as a user meets it: the built program, run without a
// display, its switches, its regions, what it skips and why, and the bytes
// it appends.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <jpeglib.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "formats/parvolin_file.h"
#include "parvolin/batch/batch_options.h"
#include "parvolin/convert/conversion.h"
#include "parvolin/output/screen_file.h"
#include "tape/tape.h"
#include "tests/parvolin/command_cases.h"
#include "tests/parvolin/jpeg_fixture.h"
#include "tests/parvolin/parvolin_support.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

using parvolin::selection;
using parvolin_test::configure;
using parvolin_test::error_line;

const std::string program = PARVOLIN_BATCH_PROGRAM;
const std::string samples = PARVOLIN_SAMPLES;

const std::string usage =
    "[-aATTRHEIGHT] [-lMINSAT] [-hMAXSAT] [-mMODEL] [-cP1,I1,P2,I2[,B1,B2]] [-pPENALTY] [-oOUTFILE] "
    "[-bBRIGHTRATIO] [-grey] [-dark] [-vic] [--region X,Y,W] [--preview DIR] [--mix RULE] [--blend RULE] file1.jpg "
    "[file2.jpg ...]";
const std::string bad_region = "Bad region in --region switch";
const std::string narrow_region = "Region narrower than the target in --region switch";
const std::string bad_blend = "Bad blend in --blend switch";

// No display anywhere: DISPLAY unset.
test_support::run_result run_batch(const test_support::scratch_dir& dir, const std::vector<std::string>& args,
                                   test_support::run_options options = {}) {
    options.cwd = dir.path();
    options.environment.push_back("DISPLAY");
    return test_support::run_program(program, args, options);
}

std::string banner(const parvolin::command_line& command) {
    return std::string("Version: 1.6\n") + (command.request.target == formats::c64 ? "C-64 VRAM" : "ZX Spectrum") +
           " output file: " + command.out_name + "\n";
}

std::string last_line(const std::string& out) { return out.substr(out.rfind('\n', out.size() - 2) + 1); }

std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += " " + arg;
    return text;
}

// parvolin's own command lines: refused with the same messages, or
// accepted, and then every picture that is not there is reported and
// skipped.
TEST(BatchCommandLine, SwitchesAreReadAndCheckedAsParvolinReadsThem) {
    std::vector<parvolin_test::command_case> cases = parvolin_test::command_cases;
    cases.insert(cases.end(),
                 {
                     {{"--region", "0,0,256", "a.jpg"}, "", ""},
                     {{"--region=5,6,320", "-v", "a.jpg", "b.jpg"}, "", ""},
                     {{"--preview", "shots", "a.jpg"}, "", ""},
                     {{"--regionx", "a.jpg"}, "Unknown switch '--regionx' ignored\n", ""},
                     // "--" ends the switches: a glob's -vacation.jpg stays a picture.
                     {{"--", "a.jpg"}, "", ""},
                     {{"--", "-vacation.jpg", "--help", "-"}, "", ""},
                     {{"-v", "--region=0,0,320", "--", "-v", "--"}, "", ""},
                     {{"-a2", "--"}, "", parvolin_test::not_enough},
                     {{"---", "a.jpg"}, "Unknown switch '---' ignored\n", ""},
                     {{"--region", "1,2"}, "", bad_region},
                     {{"--region=1,2,300,4", "a.jpg"}, "", bad_region},
                     {{"--region", "a,b,c", "a.jpg"}, "", bad_region},
                     {{"--region=-1,0,256", "a.jpg"}, "", bad_region},
                     {{"--region", "1,,256", "a.jpg"}, "", bad_region},
                     {{"--region", " 1,2,256", "a.jpg"}, "", bad_region},
                     {{"--region", "1,2,256x", "a.jpg"}, "", bad_region},
                     {{"--region", "2147483648,0,256", "a.jpg"}, "", bad_region},
                     {{"--region=", "a.jpg"}, "", bad_region},
                     {{"--region"}, "", bad_region},
                     {{"--region", "a.jpg"}, "", bad_region},  // the picture was taken for the region
                     {{"-a3", "--region", "x"}, "", parvolin_test::bad_height},
                     {{"--region", "x", "-a3"}, "", bad_region},
                     {{"--region", "0,0,255", "a.jpg"}, "", narrow_region},
                     {{"-v", "--region", "0,0,300", "a.jpg"}, "", narrow_region},
                     {{"--region", "0,0,300", "-v", "a.jpg"}, "", narrow_region},  // -v later still sets the target
                     {{"--region", "0,0,524544", "a.jpg"}, "", "Region too wide in --region switch"},
                     {{"--region", "0,0,524543", "a.jpg"}, "", ""},
                     {{"--region", "0,0,255"}, "", parvolin_test::not_enough},  // the pictures are counted first
                     {{"--preview"}, "", "No folder in --preview switch"},
                     {{"--preview=", "a.jpg"}, "", "No folder in --preview switch"},
                     {{"--mix", "light", "--blend=average", "a.jpg"}, "", ""},
                     {{"--mix=average", "--blend", "light", "a.jpg"}, "", ""},
                     {{"--blend", "mean", "a.jpg"}, "", bad_blend},
                     {{"--blend"}, "", bad_blend},
                 });
    for (const parvolin_test::command_case& row : cases) {
        SCOPED_TRACE("parvolin-batch" + joined(row.args));
        test_support::scratch_dir dir;
        const auto run = run_batch(dir, row.args);
        EXPECT_FALSE(run.signalled);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "");
        if (row.refusal.empty()) {
            parvolin_test::argument_list line(row.args, "parvolin-batch");
            parvolin::batch_options options;
            parvolin_test::captured_output ignored;
            const parvolin::command_line accepted =
                parvolin::read_command_line(line.argc(), line.argv(), ignored.stream(),
                                            parvolin::read_batch_options(options), parvolin::batch_usage);
            std::string expected = row.printed + banner(accepted);
            for (std::size_t i = static_cast<std::size_t>(accepted.first_picture) - 1; i < row.args.size(); ++i) {
                expected += "\nCannot open image: " + row.args[i] + "\n";
            }
            EXPECT_EQ(run.out, expected);
            EXPECT_TRUE(std::filesystem::exists(dir / accepted.out_name));
        } else {
            EXPECT_EQ(run.out, row.printed + (row.refusal == parvolin_test::not_enough
                                                  ? parvolin_test::usage_refusal(program, usage)
                                                  : error_line(row.refusal)));
            EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing written for a refused command line";
        }
    }
}

TEST(BatchCommandLine, HelpAndVersionAsGnuProgramsGiveThem) {
    test_support::scratch_dir dir;
    const auto help = run_batch(dir, {"--help", "-a3"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(
        help.out.rfind("Usage: parvolin-batch [SWITCHES] [--region X,Y,W] [--preview DIR] [--mix RULE] [--blend RULE] "
                       "[--] FILE...\n",
                       0),
        0u)
        << help.out;
    for (const char* option : {"-aATTRHEIGHT", "-vic", "--region X,Y,W", "--preview DIR", "--mix RULE", "--blend RULE",
                               "--help", "--version", "\n  --    "}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const auto version = run_batch(dir, {"-v", "--version", "a.jpg"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "parvolin-batch 1.6\n");
    // A switch refused before them is refused.
    const auto refused = run_batch(dir, {"-a3", "--help"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, error_line(parvolin_test::bad_height));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Found by a new user: "-o light.tap", as most programs take it, gave an
// empty name and "Cannot open output file" with nothing about why. parvolin's
// two lines stay, and one between them says where the name goes.
TEST(BatchCommandLine, AnOutputNameAfterASpaceIsExplained) {
    const struct {
        std::vector<std::string> args;
        std::string example;
    } rows[] = {
        {{"-o", "light.tap", "photo.jpg"}, "-olight.tap"},
        {{"-v", "-O", "shots.vic", "a.jpg", "b.jpg"}, "-oshots.vic"},
        {{"-o", "-v", "a.jpg"}, "-oOUTFILE"},
        {{"-o", "--", "a.jpg"}, "-oOUTFILE"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(joined(row.args));
        test_support::scratch_dir dir;
        const auto run = run_batch(dir, row.args);
        EXPECT_EQ(run.status, 1);
        const std::string kind = row.args[0] == "-v" || row.args[1] == "-v" ? "C-64 VRAM" : "ZX Spectrum";
        EXPECT_EQ(run.out, "Version: 1.6\n" + kind + " output file: \nThe output file's name goes right after -o, " +
                               "with no space between: " + row.example + "\n" + error_line("Cannot open output file"));
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

// The manual's DIAGNOSTICS list every refusal of the switches parvolin
// does not have (found missing: the upper limit of --region).
TEST(BatchCommandLine, TheManualListsEveryRefusalOfTheBatchSwitches) {
    std::ifstream file(BATCH_MANUAL);
    std::string manual((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(manual.empty());
    for (std::size_t at = manual.find("\\-"); at != std::string::npos; at = manual.find("\\-", at)) {
        manual.replace(at, 2, "-");
    }
    const std::string diagnostics = manual.substr(manual.find(".SH DIAGNOSTICS"));
    for (const std::string& refusal :
         {bad_region, narrow_region, std::string("Region too wide in --region switch"),
          std::string("No folder in --preview switch"), std::string("Cannot make preview folder "),
          std::string("Cannot write into preview folder ")}) {
        EXPECT_NE(diagnostics.find(".B \"" + refusal), std::string::npos) << refusal;
    }
}

// A pattern in which every pixel differs, so that a region in the wrong
// place cannot give the same screens.
void write_pattern(const std::filesystem::path& path, int width, int height) {
    parvolin_test::write_jpeg(path, width, height, 3, JCS_RGB, [](int x, int y, int k) {
        return static_cast<std::uint8_t>(k == 0 ? x * 255 / 700 : k == 1 ? y * 255 / 900 : (x + 2 * y) % 256);
    });
}

// The command line as parvolin-batch reads it: its mixes are the light's
// unless --mix says otherwise.
parvolin::command_line read_batch_line(const std::vector<std::string>& arguments) {
    parvolin_test::argument_list line(arguments, "parvolin-batch");
    parvolin_test::captured_output ignored;
    parvolin::switches given;
    given.mix = parvolin::batch_mix;
    const int first = parvolin::parse_switches(given, line.argc(), line.argv(), ignored.stream());
    return parvolin::check_switches(given, line.argc(), line.argv(), first, ignored.stream());
}

// What the conversion library appends for a region of a picture.
std::vector<std::uint8_t> library_bytes(const parvolin::conversion_request& config,
                                        const std::filesystem::path& picture, const selection& region) {
    const parvolin_test::decoded source = parvolin_test::decode(picture);
    parvolin::converter conversion(config);
    parvolin::conversion_observer quiet;
    conversion.scale(source.picture, region, quiet);
    conversion.convert(quiet);
    return parvolin::encode_screens(config.target, config.cell_height, conversion.cells());
}

std::string selection_lines(const parvolin::conversion_request& config, const selection& region) {
    return parvolin::selection_report(config, region);
}

struct fitted_case {
    const char* what;
    std::vector<std::string> switches;
    int width, height;
    selection region;
};

// The largest centred region of the screen's shape; the whole photo where
// the shapes agree.
const fitted_case fitted_cases[] = {
    {"wide", {}, 600, 200, {167, 0, 266}},  // 200 x 256 / 192 = 266 wide, 199 high
    {"tall", {}, 300, 900, {0, 337, 300}},  // 225 high, centred
    {"exact shape", {}, 512, 384, {0, 0, 512}},
    {"the target's size", {}, 256, 192, {0, 0, 256}},
    {"narrower than the target", {}, 200, 150, {0, 0, 256}},
    {"narrower and tall", {}, 100, 900, {0, 0, 256}},
    {"wider but lower than the target", {}, 300, 100, {22, 0, 256}},
    {"C-64 exact shape", {"-v"}, 640, 400, {0, 0, 640}},
    {"C-64 wide", {"-v", "-a2"}, 1000, 400, {180, 0, 640}},
    {"C-64 tall", {"-v"}, 401, 700, {0, 225, 401}},  // 250 high, (700 - 250) / 2 down
};

TEST(BatchRegion, FittedRuleForWideTallExactAndSmallPictures) {
    for (const fitted_case& row : fitted_cases) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> switches = row.switches;
        switches.push_back("a.jpg");
        const auto region = parvolin::fitted_region(configure(switches), static_cast<std::uint32_t>(row.width),
                                                    static_cast<std::uint32_t>(row.height));
        EXPECT_EQ(region.x, row.region.x);
        EXPECT_EQ(region.y, row.region.y);
        EXPECT_EQ(region.w, row.region.w);
    }
}

// The same rule end to end: every picture of the run in its fitted region,
// in argument order, on one output file.
TEST(BatchRegion, EveryPictureConvertsInItsFittedRegion) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "C-64 conversions of large photos, minutes under the sanitizers; the smaller batch tests run the "
                    "same code there";
#endif
    for (const bool c64 : {false, true}) {
        SCOPED_TRACE(c64 ? "C-64" : "ZX Spectrum");
        test_support::scratch_dir dir;
        std::vector<std::string> args = c64 ? std::vector<std::string>{"-v", "-a2"} : std::vector<std::string>{};
        std::vector<std::string> for_config = args;
        for_config.push_back("a.jpg");
        const auto command = read_batch_line(for_config);
        const auto& config = command.request;
        std::string expected_out = banner(command);
        std::vector<std::uint8_t> expected_file;
        int number = 0;
        for (const fitted_case& row : fitted_cases) {
            if (row.switches.empty() == c64) continue;
            const std::string name = std::to_string(++number) + ".jpg";
            write_pattern(dir / name, row.width, row.height);
            args.push_back(name);
            expected_out += "\nImage: " + name + "\n" + parvolin_test::settings_report(command, row.width, row.height) +
                            selection_lines(config, row.region) + "Mapped, dithered, ordered, saved.\n";
            const auto bytes = library_bytes(config, dir / name, row.region);
            expected_file.insert(expected_file.end(), bytes.begin(), bytes.end());
        }
        const auto run = run_batch(dir, args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, expected_out);
        EXPECT_EQ(test_support::read_file(dir / command.out_name), expected_file);
    }
}

// --region is the interactive selection: a corner and a width in source
// pixels, for every picture; a picture whose corner it misses is skipped.
TEST(BatchRegion, GivenRegionInEitherSpellingAndAPictureItMisses) {
    test_support::scratch_dir dir;
    write_pattern(dir / "big.jpg", 700, 500);
    write_pattern(dir / "small.jpg", 90, 300);  // tall enough, but its corner lies left of 100
    const auto command = read_batch_line({"-a4", "a.jpg"});
    const auto& config = command.request;
    const selection region{100, 80, 400};
    const std::string report_big = "\nImage: big.jpg\n" + parvolin_test::settings_report(command, 700, 500) +
                                   selection_lines(config, region) + "Mapped, dithered, ordered, saved.\n";
    const std::vector<std::uint8_t> big = library_bytes(config, dir / "big.jpg", region);
    std::vector<std::uint8_t> twice = big;
    twice.insert(twice.end(), big.begin(), big.end());
    for (const std::vector<std::string>& spelling :
         {std::vector<std::string>{"--region", "100,80,400"}, std::vector<std::string>{"--region=100,80,400"}}) {
        SCOPED_TRACE(spelling[0]);
        std::vector<std::string> args = {"-a4"};
        args.insert(args.end(), spelling.begin(), spelling.end());
        args.insert(args.end(), {"big.jpg", "small.jpg", "big.jpg"});
        std::filesystem::remove(dir / "parvolin.tap");
        const auto run = run_batch(dir, args);
        EXPECT_EQ(run.status, 1) << "a picture was skipped";
        EXPECT_EQ(run.out, banner(command) + report_big + "\nImage: small.jpg\n" +
                               parvolin_test::settings_report(command, 90, 300) +
                               "Region corner 100,80 outside small.jpg, skipped\n" + report_big);
        EXPECT_EQ(test_support::read_file(dir / "parvolin.tap"), twice);
    }
}

// Files that cannot be opened or decoded are reported with their names and
// skipped; the run goes on with the others, and ends with status 1.
TEST(BatchPictures, WhatCannotBeReadIsReportedAndSkipped) {
    test_support::scratch_dir dir;
    write_pattern(dir / "good.jpg", 320, 240);
    test_support::write_file(dir / "text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    test_support::write_file(dir / "empty.jpg", {});
    std::filesystem::create_directory(dir / "folder.jpg");
    auto damaged = test_support::read_file(dir / "good.jpg");
    damaged.resize(damaged.size() * 2 / 3);
    test_support::write_file(dir / "cut.jpg", damaged);
    const auto command = read_batch_line({"a.jpg"});
    const auto& config = command.request;
    const auto run = run_batch(dir, {"text.jpg", "good.jpg", "missing.jpg", "folder.jpg", "empty.jpg", "cut.jpg"});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.signalled);
    const std::string converted = parvolin_test::settings_report(command, 320, 240) +
                                  "Selection: 0..319 x 0..239\nScaling: 80% to 256 x 192\n"
                                  "Mapped, dithered, ordered, saved.\n";
    const auto cannot_decode = [](const std::string& name, const std::string& reason) {
        return "\nImage: " + name + "\nCannot decode image: " + name + " (" + reason + ")\n";
    };
    EXPECT_EQ(run.out, banner(command) + cannot_decode("text.jpg", "Not a JPEG file: starts with 0x6e 0x6f") +
                           "\nImage: good.jpg\n" + converted + "\nCannot open image: missing.jpg\n" +
                           "\nImage: folder.jpg\nCannot read image: folder.jpg (Is a directory)\n" +
                           cannot_decode("empty.jpg", "Empty input file") + "\nImage: cut.jpg\n" + converted);
    // The library's warning about the damage it recovered from, where it
    // prints it.
    EXPECT_NE(run.err.find("Premature end of JPEG file"), std::string::npos) << run.err;
    std::vector<std::uint8_t> expected = library_bytes(config, dir / "good.jpg", {0, 0, 320});
    const std::vector<std::uint8_t> cut = library_bytes(config, dir / "cut.jpg", {0, 0, 320});
    expected.insert(expected.end(), cut.begin(), cut.end());
    EXPECT_EQ(test_support::read_file(dir / "parvolin.tap"), expected);
}

// The bytes of a JPEG file with `segment` put in front of its end marker.
std::vector<std::uint8_t> with_segment_before_the_end(std::vector<std::uint8_t> jpeg,
                                                      const std::vector<std::uint8_t>& segment) {
    jpeg.insert(jpeg.end() - 2, segment.begin(), segment.end());
    return jpeg;
}

// Found by a user: a file damaged after its picture data (a second frame or
// scan header before the end) was converted and saved, then reported with
// the line that means "skipped", so a script that retried the failures
// saved it twice. The line now says it was saved, and why it is odd.
TEST(BatchPictures, APictureDamagedAfterItsDataIsSavedAndSaidSo) {
    test_support::scratch_dir dir;
    write_pattern(dir / "good.jpg", 320, 240);
    const auto good = test_support::read_file(dir / "good.jpg");
    // A second frame header (SOF0 of an 8 x 8 grey picture) or scan header
    // (SOS of one component) where the end marker belongs.
    test_support::write_file(dir / "frame.jpg",
                             with_segment_before_the_end(good, {0xFF, 0xC0, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0}));
    test_support::write_file(dir / "scan.jpg",
                             with_segment_before_the_end(good, {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0}));
    const auto command = read_batch_line({"a.jpg"});
    const auto& config = command.request;
    const auto run = run_batch(dir, {"frame.jpg", "scan.jpg"});
    EXPECT_EQ(run.status, 0) << "every picture was converted and saved";
    const std::string converted = parvolin_test::settings_report(command, 320, 240) +
                                  "Selection: 0..319 x 0..239\nScaling: 80% to 256 x 192\n"
                                  "Mapped, dithered, ordered, saved.\n";
    const auto saved_despite = [](const std::string& name, const std::string& reason) {
        return "Saved despite damage after the image data: " + name + " (" + reason + ")\n";
    };
    EXPECT_EQ(run.out, banner(command) + "\nImage: frame.jpg\n" + converted +
                           saved_despite("frame.jpg", "Invalid JPEG file structure: two SOF markers") +
                           "\nImage: scan.jpg\n" + converted +
                           saved_despite("scan.jpg", "Didn't expect more than one scan"));
    EXPECT_EQ(run.out.find("Cannot decode image"), std::string::npos);
    const std::vector<std::uint8_t> picture = library_bytes(config, dir / "good.jpg", {0, 0, 320});
    std::vector<std::uint8_t> expected = picture;
    expected.insert(expected.end(), picture.begin(), picture.end());
    EXPECT_EQ(test_support::read_file(dir / "parvolin.tap"), expected);
}

// Found by a user: two large photos took twice the memory of one, as the
// second was decoded while the first was still held whole, so under a
// memory limit the second failed though each converted alone. The next
// photo is now read only once the current one is scaled and freed. Peak
// resident memory, one photo against two (each 80 MB decoded); the
// sanitizers' own memory would hide the difference.
TEST(BatchPictures, TwoLargePhotosTakeTheMemoryOfOne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory outweighs the photos";
#endif
    constexpr int width = 5000, height = 4000;
    constexpr long decoded_kb = long{width} * height * 4 / 1024;
    test_support::scratch_dir dir;
    parvolin_test::write_jpeg(dir / "a.jpg", width, height, 3, JCS_RGB,
                              [](int x, int y, int k) { return static_cast<std::uint8_t>(x / 16 + y / 16 + k * 60); });
    std::filesystem::copy_file(dir / "a.jpg", dir / "b.jpg");
    const auto one = run_batch(dir, {"-o/dev/null", "a.jpg"});
    const auto two = run_batch(dir, {"-o/dev/null", "a.jpg", "b.jpg"});
    ASSERT_EQ(one.status, 0) << one.out;
    ASSERT_EQ(two.status, 0) << two.out;
    EXPECT_GT(one.peak_memory_kb, decoded_kb);
    EXPECT_LT(two.peak_memory_kb, one.peak_memory_kb + decoded_kb / 4)
        << "one photo: " << one.peak_memory_kb << " kB, two: " << two.peak_memory_kb << " kB";
}

// A write that fails stops the run as in parvolin; the file ends with the
// last whole picture.
TEST(BatchPictures, AFailedWriteStopsTheRunWithoutHalfAPicture) {
    test_support::scratch_dir dir;
    write_pattern(dir / "a.jpg", 320, 240);
    write_pattern(dir / "b.jpg", 400, 300);
    const auto command = read_batch_line({"a.jpg"});
    const auto& config = command.request;
    const std::vector<std::uint8_t> first = library_bytes(config, dir / "a.jpg", {0, 0, 320});
    test_support::run_options options;
    options.file_size_limit = first.size() + first.size() / 2;
    const auto run = run_batch(dir, {"a.jpg", "b.jpg", "a.jpg"}, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.signalled);
    const std::string tail = "Mapped, dithered, ordered, " + error_line("Cannot write output file");
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    EXPECT_NE(run.out.find("\nImage: b.jpg\n"), std::string::npos);
    EXPECT_EQ(run.out.find("\nImage: a.jpg\n", run.out.find("\nImage: b.jpg\n")), std::string::npos)
        << "no third picture: " << run.out;
    EXPECT_EQ(test_support::read_file(dir / "parvolin.tap"), first);
}

// Found by a user: a name holding a line break split the report's lines.
// parvolin-batch shows it escaped, as scrview does.
TEST(BatchPictures, NamesHoldingLineBreaksAreShownEscaped) {
    test_support::scratch_dir dir;
    write_pattern(dir / "small\n.jpg", 120, 90);
    test_support::write_file(dir / "empty\n.jpg", {});
    const auto run =
        run_batch(dir, {"-oout\n.tap", "--region", "200,0,256", "gone\n.jpg", "empty\n.jpg", "small\n.jpg"});
    EXPECT_EQ(run.status, 1);
    for (const std::string line :
         {"ZX Spectrum output file: out\\x0A.tap\n", "\nCannot open image: gone\\x0A.jpg\n",
          "\nImage: empty\\x0A.jpg\n", "Cannot decode image: empty\\x0A.jpg (Empty input file)\n",
          "\nImage: small\\x0A.jpg\n", "Region corner 200,0 outside small\\x0A.jpg, skipped\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
    }
    EXPECT_EQ(run.out.find("\n.jpg"), std::string::npos) << run.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "out\n.tap"));
}

// Pictures of very different sizes, the large ones read while the small
// ones convert: the file takes them in argument order all the same.
TEST(BatchPictures, TheFileTakesThePicturesInArgumentOrder) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "C-64 conversions of large photos, minutes under the sanitizers; the smaller batch tests run the "
                    "same code there";
#endif
    test_support::scratch_dir dir;
    const std::vector<std::pair<int, int>> sizes = {{2400, 1800}, {256, 192}, {300, 200}, {1600, 1200}, {260, 400}};
    std::vector<std::string> args = {"-v"};
    const auto command = read_batch_line({"-v", "a.jpg"});
    const auto& config = command.request;
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string name = "p" + std::to_string(i) + ".jpg";
        write_pattern(dir / name, sizes[i].first, sizes[i].second);
        args.push_back(name);
        const auto bytes = library_bytes(config, dir / name,
                                         parvolin::fitted_region(config, static_cast<std::uint32_t>(sizes[i].first),
                                                                 static_cast<std::uint32_t>(sizes[i].second)));
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    const auto run = run_batch(dir, args);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(test_support::read_file(dir / "parvolin.vic"), expected);
}

// --preview DIR: the picture the eye sees, as scrview renders it from the
// output file; photos of the same stem get distinct names, and say so.
TEST(BatchPreview, WhatTheEyeSeesAsScrviewShowsIt) {
    for (const std::vector<std::string>& switches :
         {std::vector<std::string>{"-m1", "-b40"}, std::vector<std::string>{"-v", "-a4", "-g"}}) {
        SCOPED_TRACE(joined(switches));
        test_support::scratch_dir dir;
        std::filesystem::create_directory(dir / "other");
        write_pattern(dir / "photo.jpg", 400, 300);
        write_pattern(dir / "other" / "photo.jpg", 500, 300);
        std::vector<std::string> args = switches;
        args.insert(args.end(), {"--preview", "shots/new", "photo.jpg", "other/photo.jpg"});
        const auto run = run_batch(dir, args);
        EXPECT_EQ(run.status, 0) << run.out;
        const std::string renamed =
            "Preview of other/photo.jpg named photo-2.png, since photo.jpg has the stem photo\n";
        ASSERT_GE(run.out.size(), renamed.size());
        EXPECT_EQ(run.out.substr(run.out.size() - renamed.size()), renamed);
        const bool c64 = switches[0] == "-v";
        std::vector<std::string> scrview_args = {"-o", "rendered", c64 ? "parvolin.vic" : "parvolin.tap"};
        if (c64) scrview_args.insert(scrview_args.begin(), {"-v", "-a4"});
        if (!c64) scrview_args.insert(scrview_args.begin(), {"-m1", "-b40"});
        const auto rendered = test_support::run_program(SCRVIEW_PROGRAM, scrview_args, {dir.path(), {}, "", 0});
        ASSERT_EQ(rendered.status, 0) << rendered.out << rendered.err;
        // Grey mode converts against grey, but the machine shows its colours.
        EXPECT_EQ(test_support::read_file(dir / "shots/new/photo.png"),
                  test_support::read_file(dir / "rendered/parvolin-001-blend.png"));
        EXPECT_EQ(test_support::read_file(dir / "shots/new/photo-2.png"),
                  test_support::read_file(dir / "rendered/parvolin-002-blend.png"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "shots/new"),
                                std::filesystem::directory_iterator()),
                  2);
    }
}

// Found by a user: a photo of a long but legal name stopped the batch with
// "File name too long", as the preview's temporary name was 8 bytes longer
// than the preview's own.
TEST(BatchPreview, PhotosOfTheLongestNamesGetTheirPreviews) {
    test_support::scratch_dir dir;
    const std::string stem(251, 'p');  // the preview's name is 255 bytes long
    write_pattern(dir / (stem + ".jpg"), 320, 240);
    const auto run = run_batch(dir, {"--preview", "shots", stem + ".jpg"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "shots" / (stem + ".png")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "shots"), std::filesystem::directory_iterator()),
              1);
}

// A preview folder that takes no files is refused before anything is
// written, as a folder that cannot be made is.
TEST(BatchPreview, AFolderThatTakesNoFilesIsRefusedBeforeAnythingIsWritten) {
    test_support::scratch_dir dir;
    write_pattern(dir / "a.jpg", 320, 240);
    test_support::write_file(dir / "taken", {1});
    const auto run = run_batch(dir, {"--preview", "taken", "a.jpg"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, error_line("Cannot make preview folder taken: Not a directory"));
    EXPECT_FALSE(std::filesystem::exists(dir / "parvolin.tap")) << "nothing written before the folder is there";

    // No file may grow at all (`ulimit -f 0`), or the folder is one of the
    // system's, which takes no files even from root.
    const struct {
        std::string shell;
        std::string folder;
        std::string reason;  // empty: the system's, whatever it is
    } rows[] = {{"ulimit -f 0; exec \"$0\" \"$@\"", "shots", "File too large"},
                {"exec \"$0\" \"$@\"", "/proc/sys", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        test_support::run_options options;
        options.cwd = dir.path();
        options.environment.push_back("DISPLAY");
        const auto refused = test_support::run_program(
            "/bin/sh", {"-c", row.shell, program, "--preview", row.folder, "-oout.tap", "a.jpg"}, options);
        EXPECT_EQ(refused.status, 1);
        const std::string line = "ERROR: Cannot write into preview folder " + row.folder + ": " + row.reason;
        EXPECT_EQ(last_line(refused.out).rfind(line, 0), 0u) << refused.out;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.tap"));
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "shots")) << "no file left behind";
}

// Found by a user: a preview that could not be written stopped the run
// after the picture was saved, and a second run saved it again. The failure
// is told on its own line, the run goes on, and its end counts what was
// and was not written.
TEST(BatchPreview, APreviewThatCannotBeWrittenIsToldAndTheRunGoesOn) {
    test_support::scratch_dir dir;
    write_pattern(dir / "a.jpg", 320, 240);
    write_pattern(dir / "b.jpg", 400, 300);
    std::filesystem::create_directories(dir / "shots/a.png");
    const auto run = run_batch(dir, {"--preview", "shots", "a.jpg", "b.jpg"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("saved.\nCannot put shots/a.png in place: Is a directory\n\nImage: b.jpg\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(last_line(run.out), "2 pictures saved to parvolin.tap; 1 preview written to shots, 1 not written\n");
    EXPECT_EQ(std::filesystem::file_size(dir / "parvolin.tap"), 2 * 13874u);
    EXPECT_TRUE(std::filesystem::exists(dir / "shots/b.png"));

    // A preview is some 15 KB, the screens 13874 bytes: the limit lets the
    // screens in and stops the preview, whole.
    test_support::scratch_dir limited_dir;
    write_pattern(limited_dir / "a.jpg", 320, 240);
    test_support::run_options options;
    options.file_size_limit = 14500;
    const auto limited = run_batch(limited_dir, {"--preview", "shots", "a.jpg"}, options);
    EXPECT_EQ(limited.status, 1);
    EXPECT_NE(limited.out.find("saved.\nCannot write shots/a.png: File too large\n"), std::string::npos) << limited.out;
    EXPECT_EQ(last_line(limited.out), "1 picture saved to parvolin.tap; 0 previews written to shots, 1 not written\n");
    EXPECT_TRUE(std::filesystem::is_empty(limited_dir / "shots")) << "no half preview, no temporary file";
    EXPECT_EQ(std::filesystem::file_size(limited_dir / "parvolin.tap"), 13874u);
}

// parvolin-batch converts for the light the eye sees unless told: the
// conversion library's bytes with light mixes, which differ from
// parvolin's, by default and with --mix light; --mix average gives
// parvolin's. --blend average draws the preview as scrview's --blend
// average. The ZX Spectrum only: the C-64's light mixes are held to the
// plain search by the fast-conversion tests, and its conversions are dear
// in the sanitizer builds.
TEST(BatchMix, LightByDefaultAndParvolinsBytesWithMixAverage) {
    test_support::scratch_dir dir;
    write_pattern(dir / "photo.jpg", 320, 240);
    parvolin::conversion_request config = configure({"a.jpg"});
    ASSERT_EQ(config.mix, parvolin::colour_mix::average);
    const selection region = parvolin::fitted_region(config, 320, 240);
    const std::vector<std::uint8_t> average = library_bytes(config, dir / "photo.jpg", region);
    config.mix = parvolin::colour_mix::light;
    const std::vector<std::uint8_t> light = library_bytes(config, dir / "photo.jpg", region);
    EXPECT_NE(light, average);

    const auto run = run_batch(dir, {"-olight.tap", "--blend", "average", "--preview", "shots", "photo.jpg"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(test_support::read_file(dir / "light.tap"), light);
    const auto rendered = test_support::run_program(
        SCRVIEW_PROGRAM, {"--blend", "average", "-o", "rendered", "light.tap"}, {dir.path(), {}, "", 0});
    ASSERT_EQ(rendered.status, 0) << rendered.out << rendered.err;
    EXPECT_EQ(test_support::read_file(dir / "shots/photo.png"),
              test_support::read_file(dir / "rendered/light-001-blend.png"));

    EXPECT_EQ(run_batch(dir, {"-oasked.tap", "--mix", "light", "photo.jpg"}).status, 0);
    EXPECT_EQ(test_support::read_file(dir / "asked.tap"), light);
    EXPECT_EQ(run_batch(dir, {"-oaverage.tap", "--mix=average", "photo.jpg"}).status, 0);
    EXPECT_EQ(test_support::read_file(dir / "average.tap"), average);
}

// --- interrupts, limits and other runs ------------------------------------------------

// The output file as a named pipe that holds 4096 bytes: a picture then
// goes out in several steps, and the test says when each may go on.
class narrow_pipe {
public:
    explicit narrow_pipe(const std::filesystem::path& path) {
        if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader_ < 0 || fcntl(reader_, F_SETPIPE_SZ, 4096) < 0) throw std::runtime_error("cannot set up the pipe");
    }
    ~narrow_pipe() { close(reader_); }
    narrow_pipe(const narrow_pipe&) = delete;
    narrow_pipe& operator=(const narrow_pipe&) = delete;

    // True once the pipe is full, so that its writer waits inside a write.
    bool wait_until_full() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int waiting = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (ioctl(reader_, FIONREAD, &waiting) == 0 && waiting >= 4096) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Everything written until the last writer closes the pipe.
    std::vector<std::uint8_t> drain() const {
        std::vector<std::uint8_t> bytes;
        std::uint8_t buffer[4096];
        for (;;) {
            pollfd ready{reader_, POLLIN, 0};
            if (poll(&ready, 1, 60000) <= 0) return bytes;
            const ssize_t got = read(reader_, buffer, sizeof buffer);
            if (got == 0) return bytes;
            if (got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
        }
    }

private:
    int reader_ = -1;
};

std::string read_text(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

test_support::run_options batch_options_in(const test_support::scratch_dir& dir) {
    test_support::run_options options;
    options.cwd = dir.path();
    options.environment.push_back("DISPLAY");
    return options;
}

// Found by a user: Ctrl-C between the writes of a picture left half of it
// in the file, and the next run appended behind it. An interrupt now waits
// for the picture being written, then ends the run with one line.
TEST(BatchSignals, AnInterruptDuringAWriteLetsThePictureFinishAndEndsTheRun) {
    test_support::scratch_dir made;
    write_pattern(made / "a.jpg", 320, 240);
    const std::vector<std::uint8_t> picture =
        library_bytes(read_batch_line({"a.jpg"}).request, made / "a.jpg", {0, 0, 320});
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        test_support::scratch_dir dir;
        std::filesystem::copy_file(made / "a.jpg", dir / "a.jpg");
        const narrow_pipe output(dir / "out.tap");
        test_support::running_program batch(program, {"-oout.tap", "a.jpg", "a.jpg"}, batch_options_in(dir));
        ASSERT_TRUE(output.wait_until_full());
        batch.send(signal_number);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::vector<std::uint8_t> written = output.drain();
        const auto run = batch.finish(std::chrono::seconds(60));
        EXPECT_FALSE(run.signalled);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(last_line(run.out), std::string("ERROR: Interrupted (") + strsignal(signal_number) +
                                          ") after 1 picture was saved to out.tap\n");
        EXPECT_TRUE(written == picture) << written.size() << " bytes";
    }
}

// Found by a user: runs started at once over one tape (xargs -P) mixed
// their writes, and both ended with status 0. Each picture now lands whole
// while the other run waits.
TEST(BatchSignals, TwoRunsAppendingToOneFileTakeTurnsPictureByPicture) {
    test_support::scratch_dir dir;
    write_pattern(dir / "a.jpg", 320, 240);
    write_pattern(dir / "b.jpg", 400, 300);
    const auto command = read_batch_line({"a.jpg"});
    const auto& config = command.request;
    std::vector<std::uint8_t> expected = library_bytes(config, dir / "a.jpg", {0, 0, 320});
    const std::vector<std::uint8_t> second = library_bytes(config, dir / "b.jpg", {0, 0, 400});
    expected.insert(expected.end(), second.begin(), second.end());

    const narrow_pipe output(dir / "out.tap");
    test_support::running_program first(program, {"-oout.tap", "a.jpg"}, batch_options_in(dir));
    ASSERT_TRUE(output.wait_until_full());
    test_support::running_program other(program, {"-oout.tap", "b.jpg"}, batch_options_in(dir));
    // The second run has reached the file: it waits for its lock, or (as
    // an earlier version did) has converted its picture and is writing.
    const std::string waiting = "-> FLOCK  ADVISORY  WRITE " + std::to_string(other.pid()) + " ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && other.out().find("ordered, ") == std::string::npos &&
           read_text("/proc/locks").find(waiting) == std::string::npos) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<std::uint8_t> written = output.drain();
    EXPECT_EQ(first.finish(std::chrono::seconds(60)).status, 0);
    EXPECT_EQ(other.finish(std::chrono::seconds(60)).status, 0);
    EXPECT_TRUE(written == expected) << written.size() << " bytes";
}

// Found by users: a file that ends inside a block (a run killed by an
// earlier version, a copy cut short) hides every picture appended after it;
// one that ends on whole blocks inside a picture pairs every later screen
// with the wrong one; and the cut a refusal advised left a header without
// its data. A file that does not end on a whole picture is refused before
// anything is written, with the cut back to its whole pictures; a file of
// another kind is refused as such, with no cut that would spoil it.
TEST(BatchSignals, AnOutputFileThatDoesNotEndOnAWholePictureIsRefused) {
    test_support::scratch_dir made;
    write_pattern(made / "a.jpg", 320, 240);
    const std::vector<std::uint8_t> zx = library_bytes(read_batch_line({"a.jpg"}).request, made / "a.jpg", {0, 0, 320});
    const std::size_t screen = zx.size() / 2;
    // A C-64 picture of 8-line cells is 18000 bytes; what they hold does
    // not matter to the check (and converting one is slow in the sanitizer
    // builds).
    const std::vector<std::uint8_t> c64(18000, 0x10);
    auto cut = [](std::vector<std::uint8_t> bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    auto joined = [](std::vector<std::uint8_t> bytes, const std::vector<std::uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return bytes;
    };
    std::vector<std::uint8_t> title;  // another program's SAVE "title" SCREEN$
    tape::append_block_pair(title, tape::make_code_header("title", 6912, 16384, 32768),
                            std::vector<std::uint8_t>(6912, 0x38));
    std::vector<std::uint8_t> two_heights;  // an odd screen of 8-line cells, an even one of 4
    tape::append_block_pair(two_heights, formats::parvolin_file::zx_screen_header(8), std::vector<std::uint8_t>(6912));
    tape::append_block_pair(two_heights, formats::parvolin_file::zx_screen_header(4), std::vector<std::uint8_t>(7680));
    std::vector<std::uint8_t> four_lines;  // a picture of 4-line cells
    for (int n = 0; n < 2; ++n) {
        tape::append_block_pair(four_lines, formats::parvolin_file::zx_screen_header(4),
                                std::vector<std::uint8_t>(7680));
    }
    const std::vector<std::uint8_t> photo = test_support::read_file(made / "a.jpg");
    // One bit of a header's file name flipped: a reader counts that screen
    // no more, and pairs every screen after it otherwise.
    std::vector<std::uint8_t> damaged_header = zx;
    damaged_header[5] ^= 0x01;
    std::vector<std::uint8_t> no_blocks(100, 0x5A);
    no_blocks[2] = 0x01;
    const std::string cut_back =
        ". Nothing was written; cut the file back to the end of its whole pictures (truncate -s ";
    const std::string another = ". Nothing was written; name another output file with -o";
    struct row {
        const char* what;
        std::vector<std::string> switches;
        std::string name;
        std::vector<std::uint8_t> file;
        std::string error;  // empty: appended to
    };
    const row rows[] = {
        {"half a picture",
         {},
         "out.tap",
         joined(zx, cut(zx, 8192)),
         "out.tap ends inside a block: the block at byte 20832 runs past the end of the file" + cut_back +
             "13874 'out.tap') or name another output file with -o"},
        {"one byte of a length word",
         {},
         "out.tap",
         joined(zx, {19}),
         "out.tap ends inside a block: the block at byte 13874 runs past the end of the file" + cut_back +
             "13874 'out.tap') or name another output file with -o"},
        {"a header without its data, as the earlier advice left it",
         {},
         "out.tap",
         joined(zx, cut(zx, 21)),
         "out.tap ends inside a picture: the screen at byte 13874 has no data block" + cut_back +
             "13874 'out.tap') or name another output file with -o"},
        {"whole blocks, half a picture",
         {},
         "out.tap",
         joined(zx, cut(zx, screen)),
         "out.tap ends inside a picture: picture 2, at byte 13874, has its odd screen only" + cut_back +
             "13874 'out.tap') or name another output file with -o"},
        {"another program's screen, then half a picture",
         {},
         "out.tap",
         joined(title, cut(zx, screen)),
         "out.tap ends inside a picture: picture 1, at byte 6937, has its odd screen only" + cut_back +
             "6937 'out.tap') or name another output file with -o"},
        {"screens of two cell heights",
         {},
         "out.tap",
         joined(zx, two_heights),
         "out.tap ends inside a picture: picture 2, at byte 13874, pairs screens of cells 8 lines high and 4 lines "
         "high" +
             cut_back + "13874 'out.tap') or name another output file with -o"},
        {"a name for the shell to quote",
         {},
         "my pic's.tap",
         joined(zx, cut(zx, 21)),
         "my pic's.tap ends inside a picture: the screen at byte 13874 has no data block" + cut_back +
             "13874 'my pic'\\''s.tap') or name another output file with -o"},
        {"a name holding a line break",
         {},
         "new\nline.tap",
         joined(zx, cut(zx, 21)),
         "new\\x0Aline.tap ends inside a picture: the screen at byte 13874 has no data block" + cut_back +
             "13874 $'new\\x0Aline.tap') or name another output file with -o"},
        {"a damaged header among the pictures",
         {},
         "out.tap",
         joined(zx, damaged_header),
         "out.tap does not end on a whole picture: the header at byte 13874 fails its checksum" + cut_back +
             "13874 'out.tap') or name another output file with -o"},
        {"a name that looks like an option",
         {},
         "-x.tap",
         cut(zx, 100),
         "-x.tap ends inside a block: the block at byte 21 runs past the end of the file" + cut_back +
             "0 './-x.tap') or name another output file with -o"},
        {"notes",
         {},
         "notes.txt",
         {'t', 'o', ' ', 'd', 'o', '\n'},
         "notes.txt is no tape of parvolin's pictures: it is text" + another},
        {"a photo", {}, "b.jpg", photo, "b.jpg is no tape of parvolin's pictures: it is a JPEG picture" + another},
        {"bytes that are no blocks",
         {},
         "out.tap",
         no_blocks,
         "out.tap is no tape of parvolin's pictures: the block at byte 0 runs past the end of the file, and no screen "
         "of parvolin's comes before it" +
             another},
        {"half a C-64 screen",
         {"-v"},
         "out.vic",
         joined(c64, cut(c64, 4096)),
         "out.vic ends inside a screen: its 22096 bytes are 1 whole picture of cells 8 lines high and 4096 bytes more" +
             cut_back + "18000 'out.vic') or name another output file with -o"},
        {"an odd number of C-64 screens",
         {"-v"},
         "out.vic",
         joined(c64, cut(c64, 9000)),
         "out.vic ends inside a picture: its 27000 bytes are 3 screens of cells 8 lines high, the last without its "
         "even "
         "screen" +
             cut_back + "18000 'out.vic') or name another output file with -o"},
        {"one C-64 screen of 4-line cells",
         {"-v", "-a4"},
         "out.vic",
         std::vector<std::uint8_t>(10000, 0x10),
         "out.vic ends inside a picture: its 10000 bytes are 1 screen of cells 4 lines high, without its even screen" +
             cut_back + "0 'out.vic') or name another output file with -o"},
        {"C-64 pictures of another cell height",
         {"-v", "-a4"},
         "out.vic",
         joined(c64, c64),
         "out.vic holds pictures of cells 8 lines high (its 36000 bytes are 2 of them), not 4 lines high as this "
         "run's: nothing in a C-64 file tells its cell height, so a file holds pictures of one. Nothing was written; "
         "convert with -a8 or name another output file with -o"},
        {"a tape given for C-64 screens",
         {"-v"},
         "out.tap",
         zx,
         "out.tap is no file of parvolin's C-64 pictures: it is a tape, as the ZX Spectrum's pictures are written" +
             another},
        {"notes given for C-64 screens",
         {"-v"},
         "notes.txt",
         std::vector<std::uint8_t>(20000, 'x'),
         "notes.txt is no file of parvolin's C-64 pictures: it is text" + another},
        {"less than a C-64 screen",
         {"-v"},
         "out.vic",
         std::vector<std::uint8_t>(500, 0),
         "out.vic is no file of parvolin's C-64 pictures: its 500 bytes are less than one screen" + another},
        {"whole pictures", {}, "out.tap", zx, ""},
        {"a loader block in front", {}, "out.tap", joined({3, 0, 0xFF, 7, 0xF8}, zx), ""},
        {"another program's screen in front", {}, "out.tap", joined(title, zx), ""},
        {"pictures of two cell heights", {}, "out.tap", joined(zx, four_lines), ""},
        {"whole C-64 pictures", {"-v"}, "out.vic", joined(c64, c64), ""},
        {"whole C-64 pictures of 1-line cells", {"-v", "-a1"}, "out.vic", std::vector<std::uint8_t>(64000, 0x10), ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test_support::scratch_dir dir;
        std::filesystem::copy_file(made / "a.jpg", dir / "a.jpg");
        test_support::write_file(dir / r.name, r.file);
        std::vector<std::string> args = r.switches;
        // One run converts and appends; conversions are slow in the
        // sanitizer builds, so the others name a picture that is not there:
        // the run is taken, and there is nothing to add.
        const bool converted = r.what == std::string_view("whole pictures");
        args.insert(args.end(), {"-o" + r.name, converted ? "a.jpg" : "missing.jpg"});
        const auto run = run_batch(dir, args);
        if (r.error.empty()) {
            EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
            EXPECT_EQ(run.status, converted ? 0 : 1) << run.out;
            EXPECT_EQ(test_support::read_file(dir / r.name).size(), r.file.size() + (converted ? zx.size() : 0));
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(last_line(run.out), "ERROR: " + r.error + "\n");
            EXPECT_TRUE(test_support::read_file(dir / r.name) == r.file) << "the file must be left as it was";
        }
    }
}

// Found by a user: SIGTERM while a preview was being written left its
// temporary file in the folder. The traced program is held inside the
// preview's write (strace delays the call that follows the temporary
// file's creation) while the signal comes.
TEST(BatchSignals, AnInterruptDuringAPreviewLeavesNoTemporaryFile) {
    test_support::scratch_dir dir;
    write_pattern(dir / "a.jpg", 320, 240);
    test_support::running_program traced(
        STRACE_PROGRAM,
        test_support::traced_with_delay(program, {"--preview", "shots", "a.jpg", "a.jpg"}, "fchmod", 1000000),
        batch_options_in(dir));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto temporary_file_there = [&] {
        return std::filesystem::is_directory(dir / "shots") && !std::filesystem::is_empty(dir / "shots");
    };
    while (!temporary_file_there() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(std::filesystem::exists(dir / "shots/a.png")) << "the preview's write was not held";
    ASSERT_GT(traced.first_child(), 0);
    kill(traced.first_child(), SIGTERM);
    const auto run = traced.finish(std::chrono::seconds(60));
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(last_line(run.out), "ERROR: Interrupted (Terminated) after 1 picture was saved to parvolin.tap\n");
    std::vector<std::string> previews;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "shots")) {
        previews.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(previews, std::vector<std::string>{"a.png"});
    EXPECT_EQ(std::filesystem::file_size(dir / "parvolin.tap"), 13874u);
}

}  // namespace
