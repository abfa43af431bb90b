// quarnel --video against the road it replaces: ffmpeg writing the film's
// frames as PNG files, then quarnel over them. The clips are made here by
// ffmpeg from its own test pictures, in the codecs and containers films
// come in; a film's stream must be byte for byte the PNG route's.

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::scratch_dir;
namespace fs = std::filesystem;

constexpr std::size_t bin_record = 2560;
constexpr std::size_t tap_record = 2329;

test_support::run_result run_ffmpeg(const std::vector<std::string>& args, const fs::path& cwd = {}) {
    std::vector<std::string> all = {"-nostdin", "-v", "error", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    test_support::run_options options;
    options.cwd = cwd;
    return test_support::run_program(FFMPEG_PROGRAM, all, options);
}

// ffmpeg's moving test picture, `seconds` long, encoded as `codec` into `path`.
void make_clip(const fs::path& path, const std::string& size, const std::string& rate, const std::string& seconds,
               const std::vector<std::string>& codec) {
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=" + rate, "-t", seconds};
    args.insert(args.end(), codec.begin(), codec.end());
    args.push_back(path.string());
    const auto made = run_ffmpeg(args);
    ASSERT_EQ(made.status, 0) << made.err;
}

std::string frame_name(std::size_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "%08zu.png", number);
    return name;
}

struct stream {
    std::vector<std::uint8_t> bin, tap;
};

stream stream_in(const fs::path& dir) {
    stream s;
    if (fs::exists(dir / "stream.bin")) s.bin = test_support::read_file(dir / "stream.bin");
    if (fs::exists(dir / "stream.tap")) s.tap = test_support::read_file(dir / "stream.tap");
    return s;
}

test_support::run_result run_quarnel(const fs::path& dir, const std::vector<std::string>& args,
                                     const std::vector<std::string>& environment = {}) {
    test_support::run_options options;
    options.cwd = dir;
    options.environment = environment;
    return test_support::run_program(QUARNEL_PROGRAM, args, options);
}

// The road --video replaces: ffmpeg writes the frames, quarnel reads them.
stream png_route(const fs::path& film, const std::string& filter, const std::vector<std::string>& words) {
    scratch_dir dir;
    const std::string graph = "fps=12.5," + (filter.empty() ? "" : filter + ",") + "format=rgb24";
    run_ffmpeg({"-i", film.string(), "-vf", graph, "%08d.png"}, dir.path());
    std::size_t count = 0;
    while (fs::exists(dir / frame_name(count + 1))) ++count;
    std::vector<std::string> args = {"1", std::to_string(count)};
    args.insert(args.end(), words.begin(), words.end());
    const auto run = run_quarnel(dir.path(), args);
    EXPECT_EQ(run.status, 0) << run.out;
    return stream_in(dir.path());
}

std::vector<std::string> film_args(const fs::path& film, const std::string& filter,
                                   const std::vector<std::string>& words) {
    std::vector<std::string> args = {"--video", film.string()};
    if (!filter.empty()) args.insert(args.end(), {"--filter", filter});
    args.insert(args.end(), words.begin(), words.end());
    return args;
}

std::string last_line(const std::string& out) {
    const std::size_t end = out.size() > 1 ? out.rfind('\n', out.size() - 2) : std::string::npos;
    return end == std::string::npos ? out : out.substr(end + 1);
}

// The clips the tests share, each made the first time a test asks for it
// (ctest runs every test in a process of its own): a few seconds, small.
class QuarnelFilm : public testing::Test {
protected:
    static void SetUpTestSuite() { clips_ = new scratch_dir; }
    static void TearDownTestSuite() {
        delete clips_;
        clips_ = nullptr;
    }

    static fs::path clip(const std::string& name) {
        fs::path path = *clips_ / name;
        if (fs::exists(path)) return path;
        if (name == "h264.mp4") {
            make_clip(path, "320x240", "25", "3", {"-c:v", "libx264", "-pix_fmt", "yuv420p"});
        } else if (name == "faststart.mp4") {
            make_clip(path, "320x240", "30", "3",
                      {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-movflags", "+faststart"});
        } else if (name == "mpeg4.avi") {
            make_clip(path, "352x288", "30000/1001", "2.7", {"-c:v", "mpeg4", "-q:v", "5"});
        } else if (name == "ffv1.mkv") {
            make_clip(path, "200x150", "24", "2.2", {"-c:v", "ffv1"});
        } else if (name == "upright.mp4") {
            // As a phone held upright records: the pictures lie on their
            // side and the display matrix says how to turn them.
            const auto turned = run_ffmpeg(
                {"-i", clip("h264.mp4").string(), "-c", "copy", "-metadata:s:v", "rotate=90", path.string()});
            EXPECT_EQ(turned.status, 0) << turned.err;
        }
        EXPECT_TRUE(fs::exists(path)) << "no clip " << name;
        return path;
    }

    // A copy of `name` with its bytes from `from` on cut off.
    static fs::path cut(const scratch_dir& dir, const std::string& name, std::size_t from) {
        std::vector<std::uint8_t> bytes = test_support::read_file(clip(name));
        bytes.resize(from);
        fs::path path = dir / ("cut-at-" + std::to_string(from) + "-" + name);
        test_support::write_file(path, bytes);
        return path;
    }

    // Where each packet of the clip's video starts in the file.
    static std::vector<std::size_t> packet_offsets(const fs::path& film) {
        test_support::run_options options;
        const auto probe = test_support::run_program(
            FFPROBE_PROGRAM,
            {"-v", "error", "-select_streams", "v", "-show_entries", "packet=pos", "-of", "csv=p=0", film.string()},
            options);
        std::vector<std::size_t> offsets;
        std::istringstream lines(probe.out);
        for (std::string line; std::getline(lines, line);) offsets.push_back(std::stoul(line));
        return offsets;
    }

    static scratch_dir* clips_;
};

scratch_dir* QuarnelFilm::clips_ = nullptr;

TEST_F(QuarnelFilm, StreamsAreThoseOfThePngRoute) {
    const std::vector<std::string> every_switch = {"equ", "frm", "40", "col", "avg"};
    struct row {
        const char* clip;
        std::string filter;
        std::vector<std::string> words;
    };
    const row rows[] = {
        {"h264.mp4", "", {}},
        {"h264.mp4", "crop=ih*4/3:ih,scale=256:192", every_switch},
        {"faststart.mp4", "trim=start=0.5:end=2.2", {"equ"}},
        // Odd crop offsets, where the picture's subsampled colours round them.
        {"mpeg4.avi", "crop=301:211:13:7,scale=160:120:flags=lanczos", every_switch},
        {"mpeg4.avi", "crop=iw:iw*3/4", {"-", "-", "-", "-", "-", "200"}},
        {"ffv1.mkv", "", {"equ", "-", "-", "col"}},
        {"upright.mp4", "crop=iw:iw*3/4", {"-", "frm"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.clip << " [" << r.filter << "]");
        const stream expected = png_route(clip(r.clip), r.filter, r.words);
        ASSERT_GT(expected.bin.size(), 10 * bin_record);
        // The serial run once: the decoding thread is there either way.
        const std::vector<const char*> thread_counts =
            &r == &rows[0] ? std::vector<const char*>{"1", "2"} : std::vector<const char*>{"2"};
        for (const char* threads : thread_counts) {
            SCOPED_TRACE(threads);
            scratch_dir dir;
            const auto run = run_quarnel(dir.path(), film_args(clip(r.clip), r.filter, r.words),
                                         {std::string("QUARNEL_THREADS=") + threads});
            ASSERT_EQ(run.status, 0) << run.out;
            EXPECT_EQ(run.out, "") << "the progress line is for terminals";
            EXPECT_EQ(run.err, "");
            const stream got = stream_in(dir.path());
            EXPECT_EQ(got.bin.size(), expected.bin.size());
            EXPECT_TRUE(got.bin == expected.bin);
            EXPECT_TRUE(got.tap == expected.tap);
        }
    }
}

// A film appends after the frames already in the files, as a range does.
TEST_F(QuarnelFilm, AFilmAppendsToTheStreamFiles) {
    scratch_dir dir;
    ASSERT_EQ(run_quarnel(dir.path(), film_args(clip("ffv1.mkv"), "", {})).status, 0);
    const stream once = stream_in(dir.path());
    ASSERT_EQ(run_quarnel(dir.path(), film_args(clip("ffv1.mkv"), "", {})).status, 0);
    const stream twice = stream_in(dir.path());
    std::vector<std::uint8_t> bin = once.bin, tap = once.tap;
    bin.insert(bin.end(), once.bin.begin(), once.bin.end());
    tap.insert(tap.end(), once.tap.begin(), once.tap.end());
    EXPECT_TRUE(twice.bin == bin);
    EXPECT_TRUE(twice.tap == tap);
}

TEST_F(QuarnelFilm, WhatIsNoFilmIsRefusedBeforeTheStreamFilesAreTouched) {
    scratch_dir inputs;
    test_support::write_file(inputs / "notes.txt", {'n', 'o', ' ', 'f', 'i', 'l', 'm', '\n'});
    fs::create_directory(inputs / "folder");
    const auto sound =
        run_ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440", "-t", "1", (inputs / "tone.wav").string()});
    ASSERT_EQ(sound.status, 0) << sound.err;
    // ffmpeg writes an MP4 file's table of contents after its pictures: cut
    // off, the pictures are there and nothing says where.
    const std::size_t size = fs::file_size(clip("h264.mp4"));
    const fs::path without_table = cut(inputs, "h264.mp4", size * 6 / 10);

    struct row {
        fs::path film;
        std::string filter;
        std::string error;
    };
    const row rows[] = {
        {inputs / "missing.mp4", "",
         "Cannot open film " + (inputs / "missing.mp4").string() + ": No such file or directory"},
        {inputs / "folder", "", "Cannot open film " + (inputs / "folder").string() + ": Is a directory"},
        {inputs / "notes.txt", "", "Cannot open film " + (inputs / "notes.txt").string() + ": Invalid data found"},
        {without_table, "", "Cannot open film " + without_table.string() + ": Invalid data found"},
        {inputs / "tone.wav", "", "Film " + (inputs / "tone.wav").string() + " has no video stream"},
        {clip("h264.mp4"), "nosuchfilter", "Film " + clip("h264.mp4").string() + ": the filter graph \"nosuchfilter\""},
        {clip("h264.mp4"), "split[a][b]", "it must take one picture stream and give one"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.film.string() + " " + r.filter);
        scratch_dir dir;
        const auto run = run_quarnel(dir.path(), film_args(r.film, r.filter, {}));
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(run.signalled);
        EXPECT_EQ(run.out.rfind("ERROR: ", 0), 0u) << run.out;
        EXPECT_NE(run.out.find(r.error), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
        EXPECT_FALSE(fs::exists(dir / "stream.bin"));
        EXPECT_FALSE(fs::exists(dir / "stream.tap"));
    }
}

TEST_F(QuarnelFilm, ACommandLineWithoutItsFilmOrGraphIsRefused) {
    const std::string usage = std::string("Usage: ") + QUARNEL_PROGRAM +
                              " --video FILE [--filter GRAPH] [equ|- [frm|- [shr|- [col|- avg|- [y-size]]]]]\n";
    struct row {
        std::vector<std::string> args;
        std::string error;
    };
    const row rows[] = {
        {{"--video"}, "ERROR: --video needs the name of a film\n"},
        {{"--video", clip("h264.mp4").string(), "--filter"}, "ERROR: --filter needs a filter graph\n"},
    };
    for (const row& r : rows) {
        scratch_dir dir;
        const auto run = run_quarnel(dir.path(), r.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, usage + r.error);
        EXPECT_FALSE(fs::exists(dir / "stream.bin"));
    }
    scratch_dir dir;
    const auto version = run_quarnel(dir.path(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("quarnel ") + PROJECT_VERSION + "\n");
}

// Pictures narrower than their 4:3 region stop the run as a PNG frame does,
// and the line says which film and what to do.
TEST_F(QuarnelFilm, PicturesNarrowerThanFourToThreeStopAtTheFirstFrame) {
    scratch_dir dir;
    const auto run = run_quarnel(dir.path(), film_args(clip("mpeg4.avi"), "", {}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "ERROR: " + clip("mpeg4.avi").string() + ": frame 1: Cannot scale image, use y-realsize parameter\n");
    EXPECT_TRUE(stream_in(dir.path()).bin.empty());
}

// A film cut off keeps every frame before the cut, as ffmpeg's frames of the
// same file, and the run says where it stopped. Reading such a file ends in
// a plain end of file: the break shows in the decoder refusing the last,
// partial picture, the demuxer's words at the end, or the container's count
// of pictures against those found.
TEST_F(QuarnelFilm, AFilmCutMidwayKeepsEveryFrameBeforeTheBreak) {
    scratch_dir inputs;
    const std::vector<std::size_t> packets = packet_offsets(clip("faststart.mp4"));
    ASSERT_GT(packets.size(), 60u);
    struct row {
        fs::path film;
        std::string filter;
        std::string reason;
    };
    const row rows[] = {
        {cut(inputs, "faststart.mp4", (packets[40] + packets[41]) / 2), "", ": its last picture is cut short: "},
        {cut(inputs, "faststart.mp4", packets[50]), "", ": the file lists 90 pictures, only 50 are in it"},
        {cut(inputs, "ffv1.mkv", fs::file_size(clip("ffv1.mkv")) * 6 / 10), "",
         ": the file ends early: File ended prematurely"},
        {cut(inputs, "mpeg4.avi", fs::file_size(clip("mpeg4.avi")) * 6 / 10), "crop=iw:iw*3/4",
         ": the file lists 81 pictures, only "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.film.string());
        const stream expected = png_route(r.film, r.filter, {"equ", "frm"});
        const std::size_t frames = expected.bin.size() / bin_record;
        ASSERT_GT(frames, 5u);
        scratch_dir dir;
        const auto run = run_quarnel(dir.path(), film_args(r.film, r.filter, {"equ", "frm"}));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out.rfind("ERROR: " + r.film.string() + " breaks off after 0:0", 0), 0u) << run.out;
        EXPECT_NE(run.out.find(r.reason), std::string::npos) << run.out;
        EXPECT_EQ(last_line(run.out).substr(run.out.find("; ")),
                  "; stream.bin and stream.tap end with " + frame_name(frames) + "\n");
        const stream got = stream_in(dir.path());
        EXPECT_TRUE(got.bin == expected.bin);
        EXPECT_TRUE(got.tap == expected.tap);
    }
}

// Damage in the middle of a film is passed over as ffmpeg passes over it:
// the same frames, and a line on standard error that says so.
TEST_F(QuarnelFilm, DamageInTheMiddleIsPassedOverAndReported) {
    scratch_dir inputs;
    const std::vector<std::size_t> packets = packet_offsets(clip("faststart.mp4"));
    std::vector<std::uint8_t> bytes = test_support::read_file(clip("faststart.mp4"));
    // The length of the packet's first unit, now far beyond the packet.
    for (std::size_t i = 0; i < 4; ++i) bytes[packets[30] + i] = 0x7F;
    const fs::path damaged = inputs / "damaged.mp4";
    test_support::write_file(damaged, bytes);

    const stream expected = png_route(damaged, "", {});
    scratch_dir dir;
    const auto run = run_quarnel(dir.path(), film_args(damaged, "", {}));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.err.rfind("quarnel: " + damaged.string() + ": 1 packet of the film could not be decoded", 0), 0u)
        << run.err;
    const stream got = stream_in(dir.path());
    EXPECT_TRUE(got.bin == expected.bin);
    EXPECT_TRUE(got.tap == expected.tap);
}

std::size_t frames_in(const fs::path& dir) {
    return fs::exists(dir / "stream.bin") ? fs::file_size(dir / "stream.bin") / bin_record : 0;
}

TEST_F(QuarnelFilm, AnInterruptKeepsWholeFrames) {
    scratch_dir inputs;
    const fs::path film = inputs / "long.mp4";
    make_clip(film, "640x480", "25", "10", {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    const std::vector<std::string> args = film_args(film, "", {"equ", "frm", "-", "col", "avg"});
    scratch_dir whole;
    ASSERT_EQ(run_quarnel(whole.path(), args).status, 0);
    const stream all = stream_in(whole.path());

    for (const char* threads : {"1", "2"}) {
        SCOPED_TRACE(threads);
        scratch_dir dir;
        test_support::run_options options;
        options.cwd = dir.path();
        options.environment = {std::string("QUARNEL_THREADS=") + threads};
        test_support::running_program quarnel(QUARNEL_PROGRAM, args, options);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (frames_in(dir.path()) < 2 && quarnel.running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        quarnel.send(SIGINT);
        const auto run = quarnel.finish(std::chrono::seconds(60));
        EXPECT_FALSE(run.signalled);
        EXPECT_EQ(run.status, 1);
        const std::size_t done = frames_in(dir.path());
        ASSERT_GE(done, 2u);
        ASSERT_LT(done, all.bin.size() / bin_record) << "the run ended before the signal";
        EXPECT_EQ(run.out, std::string("ERROR: Interrupted (") + strsignal(SIGINT) +
                               "); stream.bin and stream.tap end with " + frame_name(done) + "\n");
        const stream got = stream_in(dir.path());
        EXPECT_TRUE(std::equal(got.bin.begin(), got.bin.end(), all.bin.begin()));
        EXPECT_EQ(got.tap.size(), done * tap_record);
        EXPECT_TRUE(std::equal(got.tap.begin(), got.tap.end(), all.tap.begin()));
    }
}

// On a terminal a line counts the frames against the film's length.
TEST_F(QuarnelFilm, ATerminalShowsTheProgress) {
    scratch_dir dir;
    const std::string film = clip("h264.mp4").string();
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        execl(QUARNEL_PROGRAM, QUARNEL_PROGRAM, "--video", film.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<std::size_t>(got));
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
    // 3 seconds at 12.5 frames a second.
    const std::string last = "\r" + film + ": frame 38 of about 38, ";
    const std::size_t at = shown.rfind(last);
    ASSERT_NE(at, std::string::npos) << shown;
    EXPECT_NE(shown.find(" frames a second", at), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - 2), "\r\n");
    EXPECT_EQ(frames_in(dir.path()), 38u);
}

}  // namespace
