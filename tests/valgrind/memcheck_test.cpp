// The release-built programs run under valgrind's memcheck on real inputs:
// no invalid access, no use of uninitialised memory and no leak of the
// programs' own making, after a clean run and after every way a run ends
// early.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "common/unique_file.h"
#include "parvolin/view/picture_decoder.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::scratch_dir;

// Errors make valgrind end with this status instead of the program's own.
constexpr int memcheck_status = 99;

struct memcheck_result {
    test_support::run_result run;
    std::string report;  // valgrind's own output; empty when nothing was found
};

memcheck_result memcheck(const scratch_dir& dir, const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment = {}) {
    const std::filesystem::path log = dir / "memcheck.log";
    std::vector<std::string> all = {"--quiet",
                                    "--error-exitcode=" + std::to_string(memcheck_status),
                                    "--leak-check=full",
                                    "--show-leak-kinds=definite,possible",
                                    "--errors-for-leak-kinds=definite,possible",
                                    "--suppressions=" VALGRIND_SUPPRESSIONS,
                                    "--log-file=" + log.string(),
                                    program};
    all.insert(all.end(), args.begin(), args.end());
    test_support::run_options options;
    options.cwd = dir.path();
    options.environment = environment;
    memcheck_result result{test_support::run_program(VALGRIND_PROGRAM, all, options), {}};
    const std::vector<std::uint8_t> report = test_support::read_file(log);
    result.report.assign(report.begin(), report.end());
    std::filesystem::remove(log);
    return result;
}

void expect_clean(const memcheck_result& result, int program_status) {
    EXPECT_EQ(result.report, "");
    EXPECT_NE(result.run.status, memcheck_status);
    EXPECT_EQ(result.run.status, program_status) << result.run.out << result.run.err;
}

class Memcheck : public testing::Test {
protected:
    void SetUp() override {
        if (!MEMCHECK_USABLE) GTEST_SKIP() << "valgrind is missing, or the programs are built with the sanitizers";
    }
};

// A sample photo as a quarnel frame.
void write_photo_frame(const scratch_dir& dir, int number, const std::string& photo) {
    common::unique_file file = common::open_file((std::string(SAMPLES) + "/" + photo).c_str(), "rb");
    ASSERT_TRUE(file);
    parvolin::picture_decoder decoder(file.get());
    parvolin::source_picture picture(decoder.width(), decoder.height());
    parvolin::display_buffer view(static_cast<int>(decoder.width()), static_cast<int>(decoder.height()),
                                  parvolin::rgb888_format);
    decoder.load_picture(picture, view);
    decoder.finish();
    std::vector<std::uint8_t> rgb;
    for (std::uint32_t word : picture.pixels) {
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                               static_cast<std::uint8_t>(word)});
    }
    char name[16];
    std::snprintf(name, sizeof name, "%08d.png", number);
    std::string error;
    ASSERT_TRUE(common::write_png_rgb((dir / name).string(), picture.width, picture.height, rgb, error)) << error;
}

// Three photos that fit the 4:3 region, then one taller than 4:3.
void write_photo_frames(const scratch_dir& dir) {
    const char* photos[] = {"chelsea.jpg", "coffee.jpg", "rocket.jpg", "astronaut.jpg"};
    for (int n = 0; n < 4; ++n) write_photo_frame(dir, n + 1, photos[n]);
}

TEST_F(Memcheck, QuarnelEncodesPhotosAndStopsCleanly) {
    struct row {
        const char* name;
        std::vector<std::string> args;
        std::function<void(const scratch_dir&)> damage;
        int status;
    };
    const row rows[] = {
        {"three frames, every switch", {"1", "3", "equ", "frm", "40", "col", "avg"}, {}, 0},
        {"a frame taller than 4:3", {"1", "4"}, {}, 1},
        {"a missing frame", {"1", "5"}, {}, 1},
        {"a damaged frame", {"1", "3"},
         [](const scratch_dir& dir) {
             auto bytes = test_support::read_file(dir / "00000002.png");
             bytes.resize(bytes.size() / 2);
             test_support::write_file(dir / "00000002.png", bytes);
         },
         1},
        {"output files that cannot be created", {"1", "3"},
         [](const scratch_dir& dir) { std::filesystem::create_directory(dir / "stream.tap"); }, 1},
        {"too few arguments", {"1"}, {}, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        scratch_dir dir;
        write_photo_frames(dir);
        if (r.damage) r.damage(dir);
        expect_clean(memcheck(dir, QUARNEL_PROGRAM, r.args), r.status);
    }
}

TEST_F(Memcheck, ScrviewRendersStreamsScreensAndDamagedFiles) {
    scratch_dir dir;
    write_photo_frames(dir);
    test_support::run_options in_dir;
    in_dir.cwd = dir.path();
    ASSERT_EQ(test_support::run_program(QUARNEL_PROGRAM, {"1", "3"}, in_dir).status, 0);
    std::vector<std::uint8_t> c64(2 * (8000 + 1000));
    for (std::size_t i = 0; i < c64.size(); ++i) c64[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    test_support::write_file(dir / "pictures.vic", c64);
    auto cut = test_support::read_file(dir / "stream.tap");
    cut.resize(cut.size() - 100);
    test_support::write_file(dir / "cut.tap", cut);

    expect_clean(memcheck(dir, SCRVIEW_PROGRAM, {"-o", "out", "stream.tap", "stream.bin", "pictures.vic"}), 0);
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
        expect_clean(memcheck(dir, PARVOLIN_PROGRAM, r.args, {"DISPLAY"}), 1);
    }
}

}  // namespace
