// The release-built programs run under valgrind's memcheck on real inputs:
// no invalid access, no use of uninitialised memory and no leak of the
// programs' own making, after a clean run and after every way a run ends
// early.

#include <gtest/gtest.h>

#include <X11/X.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "tests/parvolin/jpeg_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"

namespace {

using test_support::scratch_dir;

// Errors make valgrind end with this status instead of the program's own.
constexpr int memcheck_status = 99;

// Keeps the program's own output and status in `run` apart from valgrind's findings in `report`,
// which come from the log file.
struct memcheck_result {
    test_support::run_result run;
    std::string report;  // valgrind's own output; empty when nothing was found
};

// Builds valgrind's argument list. Its options must stand before the program's name, because
// valgrind hands everything after that name to the program.
std::vector<std::string> under_memcheck(const scratch_dir& dir, const std::string& program,
                                        const std::vector<std::string>& args) {
    // `--quiet` leaves the log empty when there is nothing to report, which expect_clean relies
    // on. `--errors-for-leak-kinds` makes definite and possible leaks count as errors, so that a
    // leak alone also ends the run with memcheck_status.
    std::vector<std::string> all = {"--quiet",
                                    "--error-exitcode=" + std::to_string(memcheck_status),
                                    "--leak-check=full",
                                    "--show-leak-kinds=definite,possible",
                                    "--errors-for-leak-kinds=definite,possible",
                                    std::string("--suppressions=") + VALGRIND_SUPPRESSIONS,
                                    "--log-file=" + (dir / "memcheck.log").string(),
                                    program};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// Call this only once the run has ended, when the log is complete. Removing the log keeps one
// run's findings from being taken for those of a later run in the same directory.
std::string take_report(const scratch_dir& dir) {
    const std::vector<std::uint8_t> report = test_support::read_file(dir / "memcheck.log");
    std::filesystem::remove(dir / "memcheck.log");
    return std::string(report.begin(), report.end());
}

// Runs the program to its end with `dir` as its working directory, so relative file names in
// `args` are looked up there.
memcheck_result memcheck(const scratch_dir& dir, const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment = {}) {
    test_support::run_options options;
    options.cwd = dir.path();
    options.environment = environment;
    memcheck_result result{test_support::run_program(VALGRIND_PROGRAM, under_memcheck(dir, program, args), options),
                           {}};
    result.report = take_report(dir);
    return result;
}

// `program_status` must differ from memcheck_status, or a run with errors could pass for the
// expected ending. The checks are EXPECTs, so a failing run shows the report as well as the status
// and the program's output.
void expect_clean(const memcheck_result& result, int program_status) {
    EXPECT_EQ(result.report, "");
    EXPECT_NE(result.run.status, memcheck_status);
    EXPECT_EQ(result.run.status, program_status) << result.run.out << result.run.err;
}

class Memcheck : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no test here starts a program when
        // memcheck is not usable.
        if (!MEMCHECK_USABLE) GTEST_SKIP() << "valgrind is missing, or the programs are built with the sanitizers";
    }
};

// A sample photo as a quarnel frame.
void write_photo_frame(const scratch_dir& dir, int number, const std::string& photo) {
    const parvolin_test::decoded decoded = parvolin_test::decode(std::string(SAMPLES) + "/" + photo);
    std::vector<std::uint8_t> rgb;
    for (std::uint32_t word : decoded.picture.pixels) {
        // Each cast keeps the low eight bits: 0x00102030 gives 0x10, then 0x20 from 0x1020, then
        // 0x30.
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                               static_cast<std::uint8_t>(word)});
    }
    char name[16];
    // Number 2 becomes "00000002.png", twelve characters and the terminator, which fits the
    // sixteen bytes.
    std::snprintf(name, sizeof name, "%08d.png", number);
    const common::result<void> written =
        common::write_png_rgb((dir / name).string(), decoded.picture.width, decoded.picture.height, rgb);
    ASSERT_TRUE(written.ok()) << written.error();
}

// Three photos that fit the 4:3 region, then one taller than 4:3.
void write_photo_frames(const scratch_dir& dir) {
    const char* photos[] = {"chelsea.jpg", "coffee.jpg", "rocket.jpg", "astronaut.jpg"};
    // The files are numbered from 1, so a range ending at 4 takes in the tall photo and one ending
    // at 5 asks for a frame that was never written.
    for (int n = 0; n < 4; ++n) write_photo_frame(dir, n + 1, photos[n]);
}

TEST_F(Memcheck, QuarnelEncodesPhotosAndStopsCleanly) {
    struct row {
        const char* name;
        std::vector<std::string> args;
        // Spoils the directory after the frames are written; empty when the row needs no damage.
        std::function<void(const scratch_dir&)> damage;
        int status;
    };
    const row rows[] = {
        {"three frames, every switch", {"1", "3", "equ", "frm", "40", "col", "avg"}, {}, 0},
        {"a frame taller than 4:3", {"1", "4"}, {}, 1},
        {"a missing frame", {"1", "5"}, {}, 1},
        {"a damaged frame",
         {"1", "3"},
         [](const scratch_dir& dir) {
             auto bytes = test_support::read_file(dir / "00000002.png");
             // Keeping the first half leaves a file that starts as a PNG and breaks off partway.
             bytes.resize(bytes.size() / 2);
             test_support::write_file(dir / "00000002.png", bytes);
         },
         1},
        {"output files that cannot be created",
         {"1", "3"},
         [](const scratch_dir& dir) { std::filesystem::create_directory(dir / "stream.tap"); },
         1},
        {"too few arguments", {"1"}, {}, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new directory for each row, so that neither damage nor output carries over to the
        // next.
        scratch_dir dir;
        write_photo_frames(dir);
        // Calling an empty std::function would throw, hence the test first.
        if (r.damage) r.damage(dir);
        expect_clean(memcheck(dir, QUARNEL_PROGRAM, r.args), r.status);
    }
}

TEST_F(Memcheck, ScrviewRendersStreamsScreensAndDamagedFiles) {
    scratch_dir dir;
    write_photo_frames(dir);
    test_support::run_options in_dir;
    in_dir.cwd = dir.path();
    // Quarnel runs here without valgrind: it only supplies the stream files that scrview is
    // checked on.
    ASSERT_EQ(test_support::run_program(QUARNEL_PROGRAM, {"1", "3"}, in_dir).status, 0);
    std::vector<std::uint8_t> c64(2 * (8000 + 1000));
    // Gives repeatable, varied bytes without a sample file. The second term shifts the pattern by
    // one every 320 bytes: byte 320 is 2240 + 1 = 2241, stored as 193.
    for (std::size_t i = 0; i < c64.size(); ++i) c64[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    test_support::write_file(dir / "pictures.vic", c64);
    auto cut = test_support::read_file(dir / "stream.tap");
    // The tape must be longer than 100 bytes, since the subtraction is unsigned.
    cut.resize(cut.size() - 100);
    test_support::write_file(dir / "cut.tap", cut);

    expect_clean(memcheck(dir, SCRVIEW_PROGRAM, {"-o", "out", "stream.tap", "stream.bin", "pictures.vic"}), 0);
    // A truncated tape and an absent one go into the same run, which has to end with status 1 and
    // still leave no report.
    expect_clean(memcheck(dir, SCRVIEW_PROGRAM, {"-o", "out", "cut.tap", "missing.tap"}), 1);
}

TEST_F(Memcheck, ParvolinRefusesBadCommandLines) {
    struct row {
        const char* name;
        std::vector<std::string> args;
    };
    const row rows[] = {
        {"no picture", {"-v"}},
        {"bad attribute height", {"-a3", "photo.jpg"}},
        {"bad fixed colours", {"-c1,2,3", "photo.jpg"}},
        {"no display", {"photo.jpg"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        scratch_dir dir;
        // The directory stays empty, so photo.jpg is just a name, and each row has to end with
        // status 1 without any window being answered.
        expect_clean(memcheck(dir, PARVOLIN_PROGRAM, r.args, {"DISPLAY"}), 1);
    }
}

constexpr unsigned return_key = 36;
constexpr unsigned space_key = 65;

// Takes the default selection of the picture on show and converts it.
void convert_on_screen(test_support::x_client& client, test_support::title_recorder& titles,
                       const std::string& picture) {
    const Window source = client.wait_for_window("Parvolin 1.6: " + picture);
    ASSERT_NE(source, 0u) << picture;
    // A key sent before the window has selected key events would be lost, so the mask is awaited
    // before each window's first key.
    ASSERT_TRUE(client.wait_for_event_mask(source, ExposureMask | KeyPressMask | ButtonPressMask));
    client.press_key(return_key);
    const Window result = client.wait_for_window("Parvolin 1.6: Scaled to 256 x 192");
    ASSERT_NE(result, 0u);
    ASSERT_TRUE(client.wait_for_event_mask(result, ExposureMask | KeyPressMask));
    // Counted before the key is pressed, so that a conversion finishing at once is still noticed
    // and a title from earlier is not mistaken for it.
    const std::size_t seen = titles.titles().size();
    client.press_key(space_key);
    ASSERT_TRUE(titles.wait_for("Parvolin 1.6: Conversion finished", seen));
    client.press_key(return_key);
    // Waits until the result window is really gone, so that the program has acted on the key
    // before the caller goes on.
    ASSERT_TRUE(test_support::wait_until([&] { return !client.window_exists(result); }));
}

TEST_F(Memcheck, ParvolinConvertsOnADesktopAndStopsCleanly) {
    // Declared first and so destroyed last, after the client and the recorder that are connected
    // to this display.
    const test_support::xvfb_server server(24);
    test_support::x_client client(server.display_name());
    test_support::title_recorder titles(server.display_name());
    scratch_dir dir;
    std::filesystem::copy_file(std::string(SAMPLES) + "/chelsea.jpg", dir / "chelsea.jpg");
    // Six bytes are far too few for a picture, so decoding has to fail.
    test_support::write_file(dir / "damaged.jpg", {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x03});
    test_support::run_options options;
    options.cwd = dir.path();
    options.environment = {server.display_variable()};

    struct row {
        const char* name;
        std::vector<std::string> args;
        // True when the row reaches the windows and needs keys pressed; otherwise the program must
        // end unaided.
        bool converts;
        int status;
    };
    // A missing file after a converted photo still ends with 0, while an undecodable first picture
    // ends the run with 1 even though a good photo follows it.
    const row rows[] = {
        {"a photo and a missing file", {"chelsea.jpg", "missing.jpg"}, true, 0},
        {"an undecodable picture", {"damaged.jpg", "chelsea.jpg"}, false, 1},
        {"an output file that cannot be opened", {"-ono/folder/out.tap", "chelsea.jpg"}, false, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Started in the background instead of through memcheck(), which returns only after the
        // program has ended, too late to press keys.
        test_support::running_program parvolin(VALGRIND_PROGRAM, under_memcheck(dir, PARVOLIN_PROGRAM, r.args),
                                               options);
        if (r.converts) convert_on_screen(client, titles, "chelsea.jpg");
        // The program has to be finished before its log is read, hence the report is filled in
        // afterwards.
        memcheck_result result{parvolin.finish(test_support::x_timeout), {}};
        result.report = take_report(dir);
        expect_clean(result, r.status);
    }
}

}  // namespace
