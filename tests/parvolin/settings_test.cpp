// The conversion request and the command-line bookkeeping that the switches
// and checks leave behind, and the reports that show them.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <new>
#include <stdexcept>

#include "common/number.h"
#include "parvolin/errors/err.h"
#include "tests/parvolin/parvolin_support.h"
#include "tests/support/run_program.h"

namespace {

using parvolin_test::captured_output;
using parvolin_test::configure;
using parvolin_test::configure_error;
using parvolin_test::read_line;

// Leading blanks and one sign are passed over, then digits count up to the first other character,
// so "12abc" gives 12. Without a digit in that place the value is 0: in "- 5" the blank after the
// sign already ends the number. 2147483648 is one past INT_MAX and stays at INT_MAX instead of
// wrapping.
TEST(ReadNumber, ReadsLikeAtoiButSaturates) {
    const struct {
        const char* text;
        int value;
    } rows[] = {
        {"12", 12},
        {" \t12", 12},
        {"+7", 7},
        {"-3", -3},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"0004", 4},
    };
    // The text is printed in quotes so that the empty row and the row with blanks can be
    // recognised in a failure.
    for (const auto& row : rows) EXPECT_EQ(common::read_number(row.text), row.value) << '"' << row.text << '"';
}

TEST(Switches, LettersActInEitherCaseAndByTheirFirstLetterOnly) {
    const auto c64 = configure({"-verbose", "-G", "-Dark", "-help", "a.jpg"});
    EXPECT_EQ(c64.target, formats::c64);
    EXPECT_EQ(c64.width(), 320);
    EXPECT_EQ(c64.height(), 200);
    EXPECT_EQ(c64.palette_max(), 15);
    EXPECT_TRUE(c64.grey);
    EXPECT_EQ(c64.bright, parvolin::bright_mode::dark);
    EXPECT_EQ(c64.max_sat, 0);  // -help is -h without digits
    // Index 0 lies before the listed arguments, so the four switches take 1 to 4 and the picture
    // is 5.
    EXPECT_EQ(parvolin_test::first_picture({"-verbose", "-G", "-Dark", "-help", "a.jpg"}), 5);

    const auto upper = configure({"-V", "-L10", "-A2", "-M1", "a.jpg"});
    EXPECT_EQ(upper.target, formats::c64);
    EXPECT_EQ(upper.min_sat, 10);
    EXPECT_EQ(upper.cell_height, 2);
    EXPECT_EQ(upper.palette_variant, 1);
}

// Were the -v after a.jpg still read, the target would be the C-64 and the default name
// parvolin.vic. It must stay among the pictures instead.
TEST(Switches, TheFirstFileEndsThem) {
    const auto line = read_line({"a.jpg", "-v", "b.jpg"});
    EXPECT_EQ(line.request.target, formats::zx_spectrum);
    EXPECT_EQ(line.first_picture, 1);
    EXPECT_EQ(line.out_name, "parvolin.tap");
}

// A lone dash is reported like a switch and is not taken for a file name. The report shows the
// argument as typed, and reading goes on after it, so the first picture is found at 4.
TEST(Switches, UnknownOnesAreReportedAndIgnored) {
    captured_output out;
    configure({"-x", "-", "-zebra", "a.jpg"}, out.stream());
    EXPECT_EQ(out.text(), "Unknown switch '-x' ignored\nUnknown switch '-' ignored\nUnknown switch '-zebra' ignored\n");
    EXPECT_EQ(parvolin_test::first_picture({"-x", "-", "-zebra", "a.jpg"}), 4);
}

TEST(Switches, AProgramsOwnLongOptionsAreReadInTheSameLoop) {
    std::vector<std::string> seen;
    // The reader returns how many arguments it took: 2 for the option with its value, 0 to leave
    // the argument to the parser, which then reports --other as unknown. The test against argc
    // keeps it from reading a value past the end of the line.
    const parvolin::long_option_reader region = [&](int argc, char** argv, int index) {
        const std::string option = argv[index];
        if (option != "--region" || index + 1 >= argc) return 0;
        seen.push_back(argv[index + 1]);
        return 2;
    };
    parvolin_test::argument_list line({"-v", "--region", "1,2,320", "--other", "-a2", "a.jpg", "--region", "x"});
    captured_output out;
    parvolin::switches given;
    // Counted from 1: -v, --region, its value, --other, -a2, then a.jpg at 6. The second --region
    // stands behind the picture, so the reader must not collect its "x".
    EXPECT_EQ(parvolin::parse_switches(given, line.argc(), line.argv(), out.stream(), region), 6);
    EXPECT_EQ(seen, std::vector<std::string>{"1,2,320"});
    EXPECT_EQ(out.text(), "Unknown switch '--other' ignored\n");
    EXPECT_TRUE(given.c64);
    EXPECT_EQ(given.cell_height, 2);
}

// parvolin converts with its own mixes unless --mix says otherwise; a
// program may choose another default before the switches are read.
TEST(Switches, MixIsParvolinsUnlessToldAndTheLastOneCounts) {
    EXPECT_EQ(read_line({"a.jpg"}).request.mix, parvolin::colour_mix::average);
    EXPECT_EQ(read_line({"--mix", "light", "a.jpg"}).request.mix, parvolin::colour_mix::light);
    EXPECT_EQ(read_line({"--mix=light", "--mix", "average", "a.jpg"}).request.mix, parvolin::colour_mix::average);
    parvolin_test::argument_list line({"-v", "a.jpg"});
    captured_output out;
    parvolin::switches given;
    // Set before parsing, this is the program's own default. The line has no --mix, so the value
    // has to come through both parse_switches and check_switches unchanged.
    given.mix = parvolin::colour_mix::light;
    const int first = parvolin::parse_switches(given, line.argc(), line.argv(), out.stream());
    EXPECT_EQ(parvolin::check_switches(given, line.argc(), line.argv(), first, out.stream()).request.mix,
              parvolin::colour_mix::light);
}

// The default name depends on the mode, so it may only be filled in when no -o was given, wherever
// -v stands. A bare -o counts as given: the name is then empty, and the following -v is not taken
// as the name.
TEST(Switches, OutputNameFromDashOWinsInEitherOrder) {
    const struct {
        std::vector<std::string> args;
        const char* name;
    } rows[] = {
        {{"a.jpg"}, "parvolin.tap"},
        {{"-v", "a.jpg"}, "parvolin.vic"},
        {{"-v", "-oshow.bin", "a.jpg"}, "show.bin"},
        {{"-oshow.bin", "-v", "a.jpg"}, "show.bin"},
        {{"-o", "-v", "a.jpg"}, ""},
    };
    for (const auto& row : rows) EXPECT_EQ(read_line(row.args).out_name, row.name) << row.args.front();
}

// An explicit -p comes first, then -g with 10, then the default of the mode. A -p without digits
// is an explicit 0, which -g must not replace by 10.
TEST(Checks, PenaltyDefaultsByMode) {
    const struct {
        std::vector<std::string> args;
        int penalty;
    } rows[] = {
        {{"a.jpg"}, 40000},
        {{"-v", "a.jpg"}, 1000},
        {{"-g", "a.jpg"}, 10},
        {{"-g", "-v", "a.jpg"}, 10},
        {{"-p5", "a.jpg"}, 5},
        {{"-v", "-p5", "a.jpg"}, 5},
        {{"-g", "-v", "-p5", "a.jpg"}, 5},
        {{"-p", "-g", "a.jpg"}, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(configure(row.args).penalty, row.penalty) << ::testing::PrintToString(row.args);
}

// The size only feeds the report's Size line, so tests that look at other lines can leave it at
// its default.
std::string report_of(const std::vector<std::string>& args, int width = 451, int height = 300) {
    captured_output out;
    parvolin::print_settings_report(read_line(args), width, height, out.stream());
    return out.text();
}

TEST(Report, ShowsEverySettingInItsFormat) {
    EXPECT_EQ(report_of({"a.jpg"}),
              "Size: 451 x 300\nAttribut: 8 x 8\nSaturation: 0..255\nPenalty: 40000\nColors: automatic\n"
              "Bright: 66%, light\nPalette: RGB saturated, color\n");
    EXPECT_EQ(report_of({"-v", "-m1", "-a2", "-l10", "-h200", "-c1,2,3,4", "-g", "a.jpg"}, 640, 427),
              "Size: 640 x 427\nAttribut: 8 x 2\nSaturation: 10..200\nPenalty: 10\nColors: 1,2,3,4\n"
              "Bright: 66%, not used\nPalette: VIC-II by Olbik, grey\n");
}

// A ratio other than 0 selects computed brightness, even against -d. In C-64 mode the ratio is
// still printed but marked as not used. Rows with a Palette line also fix that it follows directly
// after the Bright line.
TEST(Report, BrightLineByMode) {
    const struct {
        std::vector<std::string> args;
        const char* line;
    } rows[] = {
        {{"a.jpg"}, "Bright: 66%, light\n"},
        {{"-d", "a.jpg"}, "Bright: 66%, dark\n"},
        {{"-b40", "a.jpg"}, "Bright: 40%, computed\n"},
        {{"-b40", "-d", "a.jpg"}, "Bright: 40%, computed\n"},
        {{"-b0", "a.jpg"}, "Bright: 0%, light\n"},  // ratio 0 turns off bright per cell
        {{"-v", "-b50", "a.jpg"}, "Bright: 50%, not used\n"},
        {{"-m1", "a.jpg"}, "Bright: 66%, light\nPalette: PAL measured, color\n"},
        {{"-v", "a.jpg"}, "Bright: 66%, not used\nPalette: CCS64 default, color\n"},
    };
    for (const auto& row : rows) {
        const std::string report = report_of(row.args);
        EXPECT_NE(report.find(row.line), std::string::npos) << report;
    }
    // The report's "not used" would hide a wrong mode, so the request itself is checked too.
    EXPECT_NE(configure({"-v", "-b50", "a.jpg"}).bright, parvolin::bright_mode::computed);
}

TEST(Report, BannerNamesVersionDepthAndOutputFile) {
    captured_output out;
    parvolin::print_banner(read_line({"a.jpg"}), 16, 2, out.stream());
    parvolin::print_banner(read_line({"-v", "-oshow", "a.jpg"}), 24, 4, out.stream());
    EXPECT_EQ(out.text(),
              "Version: 1.6\nDisplay depth: 16 (2 Bpp)\nZX Spectrum output file: parvolin.tap\n"
              "Version: 1.6\nDisplay depth: 24 (4 Bpp)\nC-64 VRAM output file: show\n");
}

// The count is one more than the separators, up to six: a trailing comma opens a fifth entry of 0,
// and a bare -c counts as one. A second -c goes on filling the same list, so five numbers and then
// 7,8 keep the 7 and drop the 8, while the text is that of the last -c alone. 4294967297 would
// wrap to 1 in 32 bits but saturates.
TEST(FixedColours, EveryNonDigitSeparatesAndAFullListStops) {
    const struct {
        std::vector<std::string> switches;
        int count;
        std::array<int, 6> numbers;
        const char* text;
    } rows[] = {
        {{"-c1,2,3,4"}, 4, {1, 2, 3, 4, 0, 0}, "1,2,3,4"},
        {{"-c1,,3,4"}, 4, {1, 0, 3, 4, 0, 0}, "1,,3,4"},
        {{"-c1,2,3,4,"}, 5, {1, 2, 3, 4, 0, 0}, "1,2,3,4,"},
        {{"-c"}, 1, {0, 0, 0, 0, 0, 0}, ""},
        {{"-c1;2 3x4"}, 4, {1, 2, 3, 4, 0, 0}, "1;2 3x4"},
        {{"-c-1,2"}, 3, {0, 1, 2, 0, 0, 0}, "-1,2"},  // a minus sign separates
        {{"-c1,2,3,4,5,6,7"}, 6, {1, 2, 3, 4, 5, 6}, "1,2,3,4,5,6,7"},
        {{"-c1,2", "-c3,4"}, 4, {1, 2, 3, 4, 0, 0}, "3,4"},
        {{"-c1,2,3,4,5,6", "-c7,8"}, 6, {1, 2, 3, 4, 5, 6}, "7,8"},
        {{"-c1,2,3,4,5", "-c7,8"}, 6, {1, 2, 3, 4, 5, 7}, "7,8"},
        {{"-c99999999999,4294967297"}, 2, {INT_MAX, INT_MAX, 0, 0, 0, 0}, "99999999999,4294967297"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.switches));
        const parvolin::switches given = parvolin_test::parse(row.switches);
        EXPECT_EQ(given.fixed_count, row.count);
        // The whole array is compared, so entries that were not given must be 0.
        EXPECT_EQ(given.fixed_numbers, row.numbers);
        EXPECT_EQ(given.colours_text, row.text);
    }
}

// Without -b four numbers are enough and both offsets are 0. With -b50 two more are needed, and
// four alone are refused. The last two numbers 1,0 leave the first pair at 0 and put the second at
// 8, while 5,5 leaves both at 0.
TEST(FixedColours, BrightFlagsBecomeBankOffsets) {
    using parvolin::fixed_colours;
    EXPECT_EQ(configure({"a.jpg"}).fixed, std::nullopt);
    EXPECT_EQ(configure({"-c1,2,3,4", "a.jpg"}).fixed, (fixed_colours{{1, 2, 0}, {3, 4, 0}}));
    EXPECT_EQ(configure({"-b50", "-c1,2,3,4,1,0", "a.jpg"}).fixed, (fixed_colours{{1, 2, 0}, {3, 4, 8}}));
    EXPECT_EQ(configure({"-b50", "-c0,7,0,7,5,5", "a.jpg"}).fixed, (fixed_colours{{0, 7, 0}, {0, 7, 0}}));
    EXPECT_EQ(configure_error({"-b50", "-c1,2,3,4", "a.jpg"}), "Bad number of colors in -c switch");
}

}  // namespace

namespace {

TEST(RunGuarded, EveryFailureBecomesOneErrorLineAndStatusOne) {
    struct failure_case {
        std::function<int()> body;
        int status;
        std::string out;
    };
    const failure_case cases[] = {
        {[] {
             std::printf("fine\n");
             return 0;
         },
         0, "fine\n"},
        {[] {
             std::printf("Image: a.jpg\n");
             // The call must not return: the 0 on the next line would otherwise become the status,
             // where 1 is expected. What was printed before stays ahead of the error line.
             parvolin::err("Cannot write output file");
             return 0;
         },
         1, "Image: a.jpg\n\nERROR: Cannot write output file\n"},
        {[]() -> int { throw std::bad_alloc(); }, 1, "\nERROR: Not enough memory\n"},
        {[]() -> int { throw std::invalid_argument("selection too wide"); }, 1, "\nERROR: selection too wide\n"},
        {[]() -> int { throw 7; }, 1, "\nERROR: Unexpected failure\n"},
    };
    // Standard exceptions show their own text, except bad_alloc, which gets a fixed message. The
    // thrown 7 carries no text and needs a handler for everything else. Each body runs in a child
    // process, so its output and status are collected apart from the test program's own.
    for (const failure_case& row : cases) {
        const test_support::run_result run =
            test_support::run_in_child([&] { return parvolin::run_guarded(row.body); });
        EXPECT_EQ(run.status, row.status) << row.out;
        EXPECT_EQ(run.out, row.out);
    }
}

}  // namespace
