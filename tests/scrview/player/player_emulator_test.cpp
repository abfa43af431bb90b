// The player tape on an emulated 128K and 48K: a stream quarnel made from
// real frames (a camera move over a sample photo), once plain and once with
// equ frm col avg, one after the other in the same stream files as quarnel
// appends them, played from LOAD "" to the player's return to BASIC. The
// emulator records every frame it displays; each is held against scrview's
// SCR files of the stream, byte for byte. Its debugger types LOAD "" into
// the ROM's keyboard variables, times the drawing of every frame and ends
// the run at the return to BASIC.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scrview/player/player_code.h"
#include "tests/scrview/slideshow/fuse_emulator.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/xvfb_server.h"

namespace {

using test_support::scratch_dir;
using test_support::spectrum_model;
using screen = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

constexpr int frames_per_run = 24;
constexpr int stream_frames = 2 * frames_per_run;
// Not the default, so that a player that paid no heed to the option would
// show; drawing alone takes some 2.5 frames.
constexpr int pace = 6;
constexpr long frame_tstates_48 = 69888;
constexpr long frame_tstates_128 = 70908;
// The 128's first line of the picture: a flip before it shows no tear.
constexpr long picture_start_128 = 14364;
constexpr auto run_timeout = 120s;

// In the ROM's editor a key arrives as its code in LAST_K with bit 5 of
// FLAGS set; OpenSE BASIC takes the keyword letter by letter. The ROM has
// long finished starting up by the first key, and every key comes well
// after the one before.
constexpr int last_k = 23560;
constexpr int flags = 23611;
constexpr int first_key_frame = 150;
constexpr int key_gap_frames = 10;
// A bound for failures: the run takes some 450 frames.
constexpr int give_up_frame = 3000;

// What the debugger prints at each stop: a tag, then the frame counter
// and the T-state within the frame; at the return to BASIC's error report
// the report's code and the last value written to port 0x7FFD instead.
enum stop_tag { draw_start = 1, draw_end = 2, flip = 3, error_report = 4 };
constexpr int err_nr = 23610;
constexpr int error_status = 5;

struct stop {
    int tag = 0;
    long frame = 0;
    long tstates = 0;
};

std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

std::string debugger_script() {
    std::string script;
    int id = 0;
    const auto add = [&](const std::string& breakpoint, const std::vector<std::string>& commands) {
        script += breakpoint + "\n";
        script += "commands " + std::to_string(++id) + "\n";
        for (const std::string& c : commands) script += c + "\n";
        script += "end\n";
    };
    int frame = first_key_frame;
    for (const char key : std::string("load\"\"\r")) {
        add("breakpoint time 1000 if spectrum:frames == " + std::to_string(frame),
            {"set " + std::to_string(last_k) + " " + std::to_string(static_cast<int>(key)),
             "set " + std::to_string(flags) + " ([" + std::to_string(flags) + "] | 32)", "continue"});
        frame += key_gap_frames;
    }
    const auto report = [&](unsigned address, stop_tag tag) {
        add("breakpoint " + hex(address),
            {"print " + std::to_string(tag), "print spectrum:frames", "print ula:tstates", "continue"});
    };
    report(scrview::player::draw_frame, draw_start);
    report(scrview::player::frame_drawn, draw_end);
    report(scrview::player::flip_out, flip);
    add("breakpoint " + hex(scrview::player::back_to_basic), {"exit 0"});
    add("breakpoint " + hex(scrview::player::error_to_basic),
        {"print " + std::to_string(error_report), "print [" + std::to_string(err_nr) + "]", "print ula:mem7ffd",
         "exit " + std::to_string(error_status)});
    add("breakpoint time 0 if spectrum:frames == " + std::to_string(give_up_frame), {"exit 3"});
    return script;
}

// The debugger's prints, numbers in hex, three to a stop.
std::vector<stop> stops_in(const std::string& output) {
    std::vector<long> numbers;
    std::size_t at = 0;
    while ((at = output.find("0x", at)) != std::string::npos) {
        if (at == 0 || output[at - 1] == '\n') numbers.push_back(std::stol(output.substr(at), nullptr, 16));
        at += 2;
    }
    std::vector<stop> stops;
    for (std::size_t i = 0; i + 2 < numbers.size(); i += 3) {
        stops.push_back({static_cast<int>(numbers[i]), numbers[i + 1], numbers[i + 2]});
    }
    return stops;
}

struct recording {
    std::vector<screen> frames;  // every frame the emulator displayed
    std::vector<stop> stops;
};

class PlayerOnEmulator : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new scratch_dir;
        make_stream(*dir_);
        for (int i = 1; i <= stream_frames; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "stream-%05d.scr", i);
            screens_.push_back(test_support::read_file(dir_->path() / name));
        }
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
        screens_.clear();
    }

    // Two quarnel runs over the same frames into the same stream files, and
    // scrview's screens and player of the result.
    static void make_stream(const scratch_dir& dir) {
        test_support::run_options here;
        here.cwd = dir.path();
        for (int i = 1; i <= frames_per_run; ++i) {
            // A slow zoom and pan across the photo.
            const int w = 532 - 8 * i;
            const int h = w * 3 / 4;
            char geometry[64];
            char name[32];
            std::snprintf(geometry, sizeof geometry, "%dx%d+%d+%d", w, h, 4 * i, (400 - h) / 2);
            std::snprintf(name, sizeof name, "PNG24:%08d.png", i);
            const auto made = test_support::run_program(
                CONVERT_PROGRAM, {SAMPLE_PHOTO, "-crop", geometry, "+repage", "-resize", "160x120!", name}, here);
            ASSERT_EQ(made.status, 0) << "ImageMagick's convert: " << made.err;
        }
        const std::string last = std::to_string(frames_per_run);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"1", last},
              std::vector<std::string>{"1", last, "equ", "frm", "-", "col", "avg"}}) {
            const auto encoded = test_support::run_program(QUARNEL_PROGRAM, args, here);
            ASSERT_EQ(encoded.status, 0) << encoded.out;
        }
        const auto exported = test_support::run_program(
            SCRVIEW_PROGRAM, {"--export", "scr,player", "--pace", std::to_string(pace), "stream.tap"}, here);
        ASSERT_EQ(exported.status, 0) << exported.err;
    }

    // Plays the tape from LOAD "" to the return to BASIC.
    recording play(spectrum_model model, const std::string& tape = "stream-player.tap", int status = 0) {
        recording played;
        const std::string name = model == spectrum_model::spectrum_128 ? "128" : "48";
        scratch_dir home;
        const auto movie = home.path() / "movie.fmf";
        std::vector<std::string> args = test_support::fuse_arguments(model, dir_->path() / tape);
        // The frames are counted in emulated time: the run may go as fast
        // as the host allows.
        args.insert(args.end(), {"--no-confirm-actions", "--speed", "1000", "--movie-start", movie.string(),
                                 "--debugger-command", debugger_script()});
        test_support::run_options options;
        options.cwd = home.path();
        options.environment = {server_.display_variable(), "HOME=" + home.path().string(),
                               "XDG_CONFIG_HOME=" + home.path().string()};
        test_support::running_program fuse(FUSE_PROGRAM, args, options);
        const test_support::run_result ended = fuse.finish(run_timeout);
        EXPECT_EQ(ended.status, status) << name << ": status 0 the return to BASIC, " << error_status
                                        << " to its error report, 3 gave up at frame " << give_up_frame << ")\n"
                                        << ended.out << ended.err;
        played.stops = stops_in(ended.out);

        const auto converted = test_support::run_program(FMFCONV_PROGRAM, {"-S", movie.string(), "frame.scr"}, options);
        EXPECT_EQ(converted.status, 0) << converted.err;
        std::vector<std::filesystem::path> names;
        for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
            if (entry.path().extension() == ".scr") names.push_back(entry.path());
        }
        std::sort(names.begin(), names.end());
        for (const auto& path : names) played.frames.push_back(test_support::read_file(path));
        return played;
    }

    // Which of the stream's screens the recorded frame is, if any.
    static std::optional<int> which(const screen& shown) {
        const auto found = std::find(screens_.begin(), screens_.end(), shown);
        if (found == screens_.end()) return std::nullopt;
        return static_cast<int>(found - screens_.begin());
    }

    static scratch_dir* dir_;
    static std::vector<screen> screens_;
    test_support::xvfb_server server_{24};
};

scratch_dir* PlayerOnEmulator::dir_ = nullptr;
std::vector<screen> PlayerOnEmulator::screens_;

struct shown_run {
    int frame = 0;   // the stream frame, from 0
    int length = 0;  // the emulator frames it stayed on view
};

TEST_F(PlayerOnEmulator, A128ShowsEveryFrameWholeInOrderAtItsPace) {
    ASSERT_FALSE(HasFatalFailure());
    const recording played = play(spectrum_model::spectrum_128);
    ASSERT_FALSE(HasFailure());

    // From the first video frame on, every displayed frame is one whole
    // stream frame, never a torn one.
    std::size_t first = 0;
    while (first < played.frames.size() && which(played.frames[first]) != 0) ++first;
    ASSERT_LT(first, played.frames.size()) << "the first frame never showed";
    std::vector<shown_run> runs;
    for (std::size_t i = first; i < played.frames.size(); ++i) {
        const std::optional<int> frame = which(played.frames[i]);
        ASSERT_TRUE(frame.has_value()) << "recorded frame " << i << " is no stream frame (" << i - first
                                       << " frames after the first)";
        if (runs.empty() || runs.back().frame != *frame) runs.push_back({*frame, 0});
        ++runs.back().length;
    }
    // In stream order, every one, each for its pace (one frame either way;
    // the last until the run ends at the return to BASIC).
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(stream_frames));
    for (std::size_t k = 0; k < runs.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "stream frame " << k + 1);
        EXPECT_EQ(runs[k].frame, static_cast<int>(k));
        EXPECT_GE(runs[k].length, pace - 1);
        if (k + 1 < runs.size()) {
            EXPECT_LE(runs[k].length, pace + 1);
        }
    }

    // The screens flip in the top border, before the picture's first line,
    // every `pace` interrupts.
    int flips = 0;
    std::optional<long> last_flip;
    long longest_drawing = 0;
    std::optional<stop> started;
    for (const stop& s : played.stops) {
        if (s.tag == flip) {
            ++flips;
            EXPECT_LT(s.tstates, picture_start_128) << "a flip at frame " << s.frame;
            if (last_flip) {
                EXPECT_EQ(s.frame - *last_flip, pace) << "a flip at frame " << s.frame;
            }
            last_flip = s.frame;
        } else if (s.tag == draw_start) {
            started = s;
        } else if (s.tag == draw_end && started) {
            longest_drawing = std::max(longest_drawing,
                                       (s.frame - started->frame) * frame_tstates_128 + s.tstates - started->tstates);
        }
    }
    EXPECT_EQ(flips, stream_frames);
    std::printf("128K: the longest drawing of a frame took %ld T-states (%.2f frames)\n", longest_drawing,
                static_cast<double>(longest_drawing) / frame_tstates_128);
}

TEST_F(PlayerOnEmulator, A48DrawsEveryFrameInOrderWithinThreeFrames) {
    ASSERT_FALSE(HasFatalFailure());
    const recording played = play(spectrum_model::spectrum_48);
    ASSERT_FALSE(HasFailure());

    // While a frame is drawn the display shows the last one and the new
    // one in part, byte by byte one or the other; once drawn, the new one.
    std::size_t first = 0;
    while (first < played.frames.size() && which(played.frames[first]) != 0) ++first;
    ASSERT_LT(first, played.frames.size()) << "the first frame never showed";
    int current = 0;
    for (std::size_t i = first; i < played.frames.size(); ++i) {
        const screen& shown = played.frames[i];
        const std::optional<int> frame = which(shown);
        if (frame == current) continue;
        if (frame == current + 1) {
            current = *frame;
            continue;
        }
        ASSERT_FALSE(frame.has_value()) << "recorded frame " << i << " shows stream frame " << *frame + 1
                                        << " after stream frame " << current + 1;
        ASSERT_LT(current + 1, stream_frames) << "recorded frame " << i << " changed after the last frame";
        const screen& before = screens_[static_cast<std::size_t>(current)];
        const screen& after = screens_[static_cast<std::size_t>(current) + 1];
        for (std::size_t b = 0; b < shown.size(); ++b) {
            ASSERT_TRUE(shown[b] == before[b] || shown[b] == after[b])
                << "recorded frame " << i << ", byte " << b << ": neither stream frame " << current + 1 << " nor "
                << current + 2;
        }
    }
    EXPECT_EQ(current + 1, stream_frames) << "the stream stopped short";

    // Each drawing, from the start to the end of draw_frame, within three
    // of the 48's frames; one starts every `pace` interrupts.
    std::vector<long> drawings;
    std::optional<stop> started;
    for (const stop& s : played.stops) {
        if (s.tag == draw_start) {
            if (started) {
                EXPECT_EQ(s.frame - started->frame, pace) << "a drawing started at frame " << s.frame;
            }
            started = s;
        }
        if (s.tag == draw_end && started) {
            drawings.push_back((s.frame - started->frame) * frame_tstates_48 + s.tstates - started->tstates);
        }
    }
    ASSERT_EQ(drawings.size(), static_cast<std::size_t>(stream_frames));
    const long longest = *std::max_element(drawings.begin(), drawings.end());
    EXPECT_LE(longest, 3 * frame_tstates_48);
    std::printf("48K: the longest drawing of a frame took %ld T-states (%.2f frames), the shortest %ld\n", longest,
                static_cast<double>(longest) / frame_tstates_48, *std::min_element(drawings.begin(), drawings.end()));
}

// A frame that does not load ends the player with the ROM's report, the
// frame before it on view in the normal screen, where BASIC prints, and
// bank 0 paged in again. The first frame went into the shadow screen, so
// the second one's damaged block makes the player copy it across.
TEST_F(PlayerOnEmulator, A128TapeErrorLeavesTheLastFrameForBasic) {
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::uint8_t> tape = test_support::read_file(dir_->path() / "stream-player.tap");
    constexpr std::size_t pair_size = 2329;
    const std::size_t second_frame = tape.size() - (stream_frames - 1) * pair_size;
    tape[second_frame + pair_size - 1] ^= 0xFF;  // its data block's checksum
    test_support::write_file(dir_->path() / "damaged-player.tap", tape);

    const recording played = play(spectrum_model::spectrum_128, "damaged-player.tap", error_status);
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(played.stops.empty());
    const stop& report = played.stops.back();
    ASSERT_EQ(report.tag, error_report);
    EXPECT_EQ(report.frame, 0x1A) << "R Tape loading error";
    EXPECT_EQ(report.tstates, 0x10) << "port 0x7FFD: the normal screen, bank 0, the 48 BASIC ROM";
    ASSERT_FALSE(played.frames.empty());
    EXPECT_EQ(which(played.frames.back()), 0) << "the first frame on view";
}

}  // namespace
