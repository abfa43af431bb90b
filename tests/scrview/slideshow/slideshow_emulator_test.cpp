// The slideshow tape on an emulated machine, as a user meets it: a parvolin
// file of two pictures, its slideshow loaded with LOAD "" on a 128K and on a
// 48K, and what the emulator's screen shows, frame after frame, held
// against scrview's own renderings of the same screens.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "common/png_writer.h"
#include "formats/zx_screen.h"
#include "scrview/slideshow/viewer_code.h"
#include "tests/scrview/scrview_support.h"
#include "tests/scrview/slideshow/fuse_emulator.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/xvfb_server.h"

namespace {

using test_support::fuse_emulator;
using test_support::rgb_image;
using test_support::spectrum_model;
using test_support::window_image;
using namespace std::chrono_literals;

constexpr int screen_width = formats::zx_screen::width;
constexpr int screen_height = formats::zx_screen::height;
constexpr int start_attempts = 3;
// Bounds for failures, never a pace: the tape loads in a moment with the
// emulator's tape traps, within seconds without them.
constexpr auto start_timeout = 1min;
constexpr auto load_timeout = 90s;
// Fifty looks over two seconds, a hundred frames.
constexpr int looks = 50;
constexpr auto look_gap = 40ms;

struct rendered_picture {
    rgb_image even;
    rgb_image odd;
};

struct place {
    int left = 0;
    int top = 0;
};

// Whether the window shows `screen` at `at`, pixel for pixel, its colours
// those of scrview's palette mapped one to one to the emulator's.
bool shows(const window_image& shot, place at, const rgb_image& screen) {
    if (at.left + screen.width > shot.width || at.top + screen.height > shot.height) return false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;  // rendered colour, window pixel
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const auto c = screen.at(x, y);
            const auto colour = static_cast<std::uint32_t>(c.red << 16 | c.green << 8 | c.blue);
            const std::uint32_t pixel = shot.at(at.left + x, at.top + y);
            bool known = false;
            for (const auto& [rendered, shown] : pairs) {
                if ((rendered == colour) != (shown == pixel)) return false;
                known = known || rendered == colour;
            }
            if (!known) pairs.emplace_back(colour, pixel);
        }
    }
    return true;
}

// Where in the window the emulated screen shows the picture, if it does.
std::optional<place> find_picture(const window_image& shot, const rendered_picture& picture) {
    for (int top = 0; top + screen_height <= shot.height; ++top) {
        for (int left = 0; left + screen_width <= shot.width; ++left) {
            if (shows(shot, {left, top}, picture.even) || shows(shot, {left, top}, picture.odd)) {
                return place{left, top};
            }
        }
    }
    return std::nullopt;
}

// Leaves the last thing the emulator showed beside the test for a look.
std::string keep_shot(const window_image& shot, const std::string& name) {
    std::vector<std::uint8_t> rgb;
    for (std::uint32_t pixel : shot.pixels) {
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                               static_cast<std::uint8_t>(pixel)});
    }
    const auto path = std::filesystem::current_path() / name;
    // Only a look for a person: a shot that cannot be written costs nothing.
    static_cast<void>(common::write_png_rgb(path.string(), static_cast<std::uint32_t>(shot.width),
                                            static_cast<std::uint32_t>(shot.height), rgb));
    return path.string();
}

struct look_counts {
    int even = 0;
    int odd = 0;
    int neither = 0;
};

class SlideshowOnEmulator : public testing::Test {
protected:
    void SetUp() override {
        using scrview_test::make_random_picture;
        test_support::write_file(dir_ / "pictures.tap", scrview_test::concatenated({make_random_picture({}, 16),
                                                                                    make_random_picture({}, 17)}));
        test_support::run_options options;
        options.cwd = dir_.path();
        const auto exported =
            test_support::run_program(SCRVIEW_PROGRAM, {"--export", "png,slideshow", "pictures.tap"}, options);
        ASSERT_EQ(exported.status, 0) << exported.err;
        for (const char* number : {"001", "002"}) {
            const std::string stem = std::string("pictures-") + number;
            pictures_.push_back({test_support::read_png_rgb(dir_ / (stem + "-even.png")),
                                 test_support::read_png_rgb(dir_ / (stem + "-odd.png"))});
        }
    }

    // Starts the emulator, types LOAD "" and waits for the first picture.
    // The ROM may miss a key when the machine is busy; a start that shows
    // no picture is tried again on a fresh emulator, so a viewer that never
    // shows one still fails every time.
    void start_show(spectrum_model model, const std::string& name) {
        window_image last;
        for (int attempt = 1; attempt <= start_attempts; ++attempt) {
            emulator_ = std::make_unique<fuse_emulator>(server_.display_name(), model, dir_ / "pictures-slideshow.tap");
            if (!emulator_->wait_until_idle(start_timeout)) {
                std::fprintf(stderr, "start %d: the emulator never settled\n", attempt);
                continue;
            }
            emulator_->type_load_command();
            const bool found = test_support::wait_until(
                [&] {
                    const auto shot = emulator_->screenshot();
                    if (!shot) return false;
                    last = *shot;
                    const auto at = find_picture(*shot, pictures_[0]);
                    if (at) screen_ = *at;
                    return at.has_value();
                },
                load_timeout);
            if (found) return;
            std::fprintf(stderr, "start %d: no picture after LOAD \"\"\n", attempt);
        }
        FAIL() << "picture 1 never showed in " << start_attempts << " starts; the emulator's window last showed "
               << keep_shot(last, "slideshow-" + name + "-start.png") << "\n"
               << emulator_->messages();
    }

    look_counts look(const rendered_picture& picture) {
        look_counts counts;
        for (int i = 0; i < looks; ++i) {
            const auto shot = emulator_->screenshot();
            if (!shot) {
                ADD_FAILURE() << "the emulator's window is gone";
                break;
            }
            if (shows(*shot, screen_, picture.even)) {
                ++counts.even;
            } else if (shows(*shot, screen_, picture.odd)) {
                ++counts.odd;
            } else {
                if (counts.neither++ == 0) keep_shot(*shot, "slideshow-stray.png");
            }
            std::this_thread::sleep_for(look_gap);
        }
        return counts;
    }

    // The emulator draws the border around the screen: a band of it beside
    // and above and below the screen must show what the black pixels of the
    // screen on view show.
    void expect_black_border(const rendered_picture& picture) {
        constexpr int band = 8;
        const auto shot = emulator_->screenshot();
        ASSERT_TRUE(shot.has_value());
        const bool even = shows(*shot, screen_, picture.even);
        ASSERT_TRUE(even || shows(*shot, screen_, picture.odd));
        const rgb_image& shown = even ? picture.even : picture.odd;
        std::optional<std::uint32_t> black;
        for (int y = 0; y < screen_height && !black; ++y) {
            for (int x = 0; x < screen_width && !black; ++x) {
                if (shown.at(x, y) == rgb_image::colour{0, 0, 0}) {
                    black = shot->at(screen_.left + x, screen_.top + y);
                }
            }
        }
        ASSERT_TRUE(black.has_value()) << "the picture has no black pixel";
        ASSERT_GE(screen_.left, band);
        ASSERT_GE(screen_.top, band);
        ASSERT_LE(screen_.left + screen_width + band, shot->width);
        ASSERT_LE(screen_.top + screen_height + band, shot->height);
        for (int y = screen_.top - band; y < screen_.top + screen_height + band; ++y) {
            for (int x = screen_.left - band; x < screen_.left + screen_width + band; ++x) {
                const bool inside = x >= screen_.left && x < screen_.left + screen_width && y >= screen_.top &&
                                    y < screen_.top + screen_height;
                if (!inside) {
                    ASSERT_EQ(shot->at(x, y), *black) << "border at " << x << "," << y;
                }
            }
        }
    }

    // A key steps on; the next picture shows once it has loaded.
    bool step_to(const rendered_picture& picture) {
        emulator_->press(XK_space);
        return test_support::wait_until(
            [&] {
                const auto shot = emulator_->screenshot();
                return shot && (shows(*shot, screen_, picture.even) || shows(*shot, screen_, picture.odd));
            },
            load_timeout);
    }

    test_support::scratch_dir dir_;
    test_support::xvfb_server server_{24};
    std::vector<rendered_picture> pictures_;
    std::unique_ptr<fuse_emulator> emulator_;
    place screen_;
};

// Every frame is one whole screen of the picture, never a mix of the two
// or a torn frame, and both screens come up.
void expect_alternating(const look_counts& counts, const std::string& picture) {
    SCOPED_TRACE(picture);
    EXPECT_EQ(counts.neither, 0) << "frames that were neither screen (the first kept as slideshow-stray.png)";
    EXPECT_GT(counts.even, 0);
    EXPECT_GT(counts.odd, 0);
}

TEST_F(SlideshowOnEmulator, A128ShowsBothScreensInTurnAndStepsOnAKey) {
    start_show(spectrum_model::spectrum_128, "128");
    ASSERT_FALSE(HasFatalFailure());
    expect_alternating(look(pictures_[0]), "picture 1");
    expect_black_border(pictures_[0]);

    ASSERT_TRUE(step_to(pictures_[1])) << "picture 2 never showed";
    expect_alternating(look(pictures_[1]), "picture 2");

    // The last picture stays: a key neither loads on nor ends the show.
    emulator_->press(XK_space);
    expect_alternating(look(pictures_[1]), "picture 2 after a key");
}

TEST_F(SlideshowOnEmulator, A48ShowsTheEvenScreenAndStepsOnAKey) {
    start_show(spectrum_model::spectrum_48, "48");
    ASSERT_FALSE(HasFatalFailure());
    expect_black_border(pictures_[0]);
    for (int picture = 0; picture < 2; ++picture) {
        SCOPED_TRACE(testing::Message() << "picture " << picture + 1);
        if (picture > 0) {
            ASSERT_TRUE(step_to(pictures_[1])) << "picture 2 never showed";
        }
        const look_counts counts = look(pictures_[static_cast<std::size_t>(picture)]);
        EXPECT_EQ(counts.even, looks);
        EXPECT_EQ(counts.odd, 0);
    }
}

// Pictures of 4-line and 2-line cells, frame by frame: the emulator's movie holds
// every frame as the beam drew it, each 8 x 1 block in the colours its
// attribute byte had at that moment, so a colour written a moment late or
// not at all shows in the frames that scrview's renderings are held
// against.

constexpr int movie_width = 320;
constexpr int movie_height = 240;
constexpr place movie_screen{32, 24};
// Frames each picture shows before the next is asked for or the emulator
// ends; the movie holds all but the last one or two of the last picture's,
// and the checks look at that many of every picture's. The frame code takes
// the same path every frame, and the interrupt's lag, which the sync read
// takes up, settles within the first two frames: a dozen frames of each
// screen show all it does.
constexpr int engine_frames = 24;
constexpr std::size_t checked_frames = engine_frames - 2;
constexpr auto movie_timeout = 2min;

// One frame of the movie as fmfconv writes it: a binary PPM.
rgb_image read_ppm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    std::vector<int> numbers;
    while (numbers.size() < 3 && in >> std::ws) {
        if (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            continue;
        }
        int n = 0;
        if (!(in >> n)) break;
        numbers.push_back(n);
    }
    in.get();
    rgb_image image;
    if (magic != "P6" || numbers.size() != 3 || numbers[2] != 255) return image;
    image.width = numbers[0];
    image.height = numbers[1];
    image.pixels.assign(std::istreambuf_iterator<char>(in), {});
    if (image.pixels.size() != static_cast<std::size_t>(image.width * image.height * 3)) image = {};
    return image;
}

std::uint32_t packed(rgb_image::colour c) { return static_cast<std::uint32_t>(c.red << 16 | c.green << 8 | c.blue); }

// How a frame shows a screen: the 8 x 1 blocks of the picture area that
// differ from it, scrview's colours mapped to the emulator's as most pixels
// map them; `exact` when none differs and no two colours share one.
struct frame_match {
    std::set<std::pair<int, int>> blocks;  // line, column
    bool exact = false;
};

frame_match match(const rgb_image& frame, const rgb_image& screen) {
    std::map<std::uint32_t, std::map<std::uint32_t, int>> counts;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            ++counts[packed(screen.at(x, y))][packed(frame.at(movie_screen.left + x, movie_screen.top + y))];
        }
    }
    std::map<std::uint32_t, std::uint32_t> mapped;
    std::set<std::uint32_t> shown;
    for (const auto& [rendered, seen] : counts) {
        const auto most = std::max_element(seen.begin(), seen.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        mapped[rendered] = most->first;
        shown.insert(most->first);
    }
    frame_match result;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            if (mapped[packed(screen.at(x, y))] != packed(frame.at(movie_screen.left + x, movie_screen.top + y))) {
                result.blocks.emplace(y, x / 8);
            }
        }
    }
    result.exact = result.blocks.empty() && shown.size() == mapped.size();
    return result;
}

// Whether the border around the picture area is all black.
bool black_border(const rgb_image& frame) {
    for (int y = 0; y < movie_height; ++y) {
        for (int x = 0; x < movie_width; ++x) {
            const bool inside = x >= movie_screen.left && x < movie_screen.left + screen_width &&
                                y >= movie_screen.top && y < movie_screen.top + screen_height;
            if (!inside && frame.at(x, y) != rgb_image::colour{0, 0, 0}) return false;
        }
    }
    return true;
}

bool one_colour(const rgb_image& frame) {
    const auto first = frame.at(movie_screen.left, movie_screen.top);
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            if (frame.at(movie_screen.left + x, movie_screen.top + y) != first) return false;
        }
    }
    return true;
}

// A picture of `height`-line cells whose every cell differs in ink and
// paper from the cells beside, above and below it on both screens, with ink
// and paper pixels in every 8 x 1 block: a colour written late or left from
// the cell above shows wherever it happens.
scrview_test::random_picture make_distinct_picture(int height, unsigned seed) {
    const parvolin::conversion_request config = scrview_test::configured({"-a" + std::to_string(height)});
    auto cells = std::make_unique<parvolin::cell_table>();
    std::mt19937 random(seed);
    for (int r = 0; r < config.height() / config.cell_height; ++r) {
        for (int c = 0; c < config.width() / 8; ++c) {
            parvolin::cell& cell = cells->at(r, c);
            for (auto& screen : cell.bitmap) {
                for (auto& line : screen) line = static_cast<std::uint8_t>((random() | 0x81) & 0xE7);
            }
            for (int screen = 0; screen < 2; ++screen) {
                const int step = screen + 1;  // across the row; down a column the colours step by 1
                const int paper = 1 + (r + step * c) % 7;
                const int ink = 1 + (r + step * c + 3) % 7;
                cell.attr[static_cast<std::size_t>(screen)] = static_cast<std::uint8_t>(paper << 3 | ink);
            }
        }
    }
    return {parvolin::encode_screens(config.target, config.cell_height, *cells),
            parvolin::screen_bytes(config.target, config.cell_height, *cells, parvolin::pair_screen::even),
            parvolin::screen_bytes(config.target, config.cell_height, *cells, parvolin::pair_screen::odd)};
}

std::string hex(std::uint16_t address) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", address);
    return text;
}

// A picture of the show: the made-up one above, or a sample photo as
// parvolin makes it.
struct fine_picture {
    int height = 4;
    unsigned seed = 0;       // the made-up picture's
    const char* photo = "";  // or a photo of samples/photos
};

struct recording {
    std::vector<rgb_image> frames;
    std::string timing_class;  // as the emulator's debugger printed the viewer's byte
};

// The frames of each picture, the last `count` runs of frames that are not
// all one colour: the viewer keeps the screen black while a picture loads
// and compiles, so a picture's run ends where the next one's load begins.
std::vector<std::vector<const rgb_image*>> picture_runs(const recording& shown, std::size_t count);

class FineCellsOnEmulator : public testing::Test {
protected:
    // The slideshow of the pictures in one file and scrview's renderings of
    // their screens.
    void make_tape(const std::vector<fine_picture>& pictures) {
        std::vector<scrview_test::random_picture> files;
        for (const fine_picture& picture : pictures) {
            if (*picture.photo == '\0') {
                files.push_back(make_distinct_picture(picture.height, picture.seed));
                continue;
            }
            const std::string name = "photo-" + std::to_string(files.size()) + ".tap";
            test_support::run_options options;
            options.cwd = dir_.path();
            const auto converted = test_support::run_program(
                PARVOLIN_BATCH_PROGRAM,
                {"-a" + std::to_string(picture.height), "-o" + name, std::string(SAMPLE_PHOTOS) + "/" + picture.photo},
                options);
            ASSERT_EQ(converted.status, 0) << converted.err;
            files.push_back({test_support::read_file(dir_ / name), {}, {}});
        }
        test_support::write_file(dir_ / "fine.tap", scrview_test::concatenated(files));
        test_support::run_options options;
        options.cwd = dir_.path();
        const auto exported =
            test_support::run_program(SCRVIEW_PROGRAM, {"--export", "png,slideshow", "fine.tap"}, options);
        ASSERT_EQ(exported.status, 0) << exported.err;
        for (std::size_t k = 1; k <= pictures.size(); ++k) {
            char stem[16];
            std::snprintf(stem, sizeof stem, "fine-%03zu", k);
            pictures_.push_back({test_support::read_png_rgb(dir_ / (std::string(stem) + "-even.png")),
                                 test_support::read_png_rgb(dir_ / (std::string(stem) + "-odd.png"))});
        }
    }

    // Loads the tape with LOAD "" and records the show: every picture shows
    // for engine_frames frames, then the emulator's debugger asks for the
    // next as a key would, and ends the emulator after the last. It sets the
    // broken engine's byte as the viewer starts. A start whose keys the ROM
    // missed is tried again.
    recording record(spectrum_model model, int fault) {
        const std::string frames_shown = "spectrum:frames - $shown > " + std::to_string(engine_frames);
        const std::string pictures_left = "[" + hex(scrview::viewer::pictures_left) + "]";
        const std::string commands =
            "breakpoint " + hex(scrview::viewer::viewer_start) + "\ncommands 1\nset " +
            hex(scrview::viewer::engine_fault) + " " + std::to_string(fault) + "\ncontinue\nend\n" + "breakpoint " +
            hex(scrview::viewer::show_fine) + "\ncommands 2\nprint [" + hex(scrview::viewer::timing_class) +
            "]\nset $shown spectrum:frames\ncontinue\nend\n" + "breakpoint " + hex(scrview::viewer::fine_frame_done) +
            " if " + frames_shown + " && " + pictures_left + " != 0\ncommands 3\nset " +
            hex(scrview::viewer::next_wanted) + " 1\ncontinue\nend\n" + "breakpoint " +
            hex(scrview::viewer::fine_frame_done) + " if " + frames_shown + " && " + pictures_left +
            " == 0\ncommands 4\nexit 0\nend\n" +
            "breakpoint time 100 if spectrum:frames > 3000\ncommands 5\nexit 7\nend";
        for (int attempt = 1; attempt <= start_attempts; ++attempt) {
            std::filesystem::remove(dir_ / "show.fmf");
            fuse_emulator emulator(server_.display_name(), model, dir_ / "fine-slideshow.tap",
                                   {"--movie-start", (dir_ / "show.fmf").string(), "--debugger-command", commands});
            if (!emulator.wait_until_idle(start_timeout)) continue;
            emulator.type_load_command();
            const auto ended = emulator.finish(movie_timeout);
            if (ended.status != 0) {
                std::fprintf(stderr, "start %d: the show never ran its frames (status %d)\n", attempt, ended.status);
                continue;
            }
            recording result;
            const auto at = ended.out.rfind("0x");
            if (at != std::string::npos) result.timing_class = ended.out.substr(at, 3);
            result.frames = frames();
            return result;
        }
        ADD_FAILURE() << "the show never ran in " << start_attempts << " starts";
        return {};
    }

    std::vector<rgb_image> frames() {
        test_support::run_options options;
        options.cwd = dir_.path();
        const auto converted = test_support::run_program(FMFCONV_PROGRAM, {"-P", "show.fmf", "frame.ppm"}, options);
        EXPECT_EQ(converted.status, 0) << converted.err;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            if (entry.path().extension() == ".ppm") files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        std::vector<rgb_image> result;
        for (const auto& file : files) {
            result.push_back(read_ppm(file));
            std::filesystem::remove(file);
        }
        return result;
    }

    // Every frame of each picture, from the first one after the blank
    // screen of its loading, shows one of its screens whole, with the black
    // border, and the frame code ran for all of them.
    void expect_whole_frames(const recording& shown, bool alternating) {
        const auto runs = picture_runs(shown, pictures_.size());
        ASSERT_EQ(runs.size(), pictures_.size());
        for (std::size_t k = 0; k < runs.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "picture " << k + 1);
            ASSERT_GE(runs[k].size(), checked_frames) << "frames of the show that are neither blank nor "
                                                         "the picture, or too few of them";
            std::optional<bool> last_even;
            for (std::size_t i = 0; i < runs[k].size(); ++i) {
                SCOPED_TRACE(testing::Message() << "frame " << i);
                const rgb_image& frame = *runs[k][i];
                ASSERT_EQ(frame.width, movie_width);
                const frame_match even = match(frame, pictures_[k].even);
                const frame_match odd = match(frame, pictures_[k].odd);
                ASSERT_TRUE(even.exact || odd.exact)
                    << even.blocks.size() << " blocks differ from the even screen, " << odd.blocks.size()
                    << " from the odd; the first: line " << even.blocks.begin()->first << ", column "
                    << even.blocks.begin()->second;
                if (alternating) {
                    if (last_even) {
                        EXPECT_NE(*last_even, even.exact) << "the same screen twice";
                    }
                } else {
                    EXPECT_TRUE(even.exact) << "the odd screen on a machine that cannot page it in";
                }
                last_even = even.exact;
                EXPECT_TRUE(black_border(frame));
            }
        }
    }

    test_support::scratch_dir dir_;
    test_support::xvfb_server server_{24};
    std::vector<rendered_picture> pictures_;
};

std::vector<std::vector<const rgb_image*>> picture_runs(const recording& shown, std::size_t count) {
    std::vector<std::vector<const rgb_image*>> runs;
    bool in_run = false;
    for (const rgb_image& frame : shown.frames) {
        const bool blank = one_colour(frame);
        if (!blank && !in_run) runs.emplace_back();
        if (!blank) runs.back().push_back(&frame);
        in_run = !blank;
    }
    if (runs.size() > count) runs.erase(runs.begin(), runs.end() - static_cast<std::ptrdiff_t>(count));
    return runs;
}

// One show per machine, its pictures one after another on one tape: the
// made-up picture and a photo, of 4-line and of 2-line cells.
struct fine_show {
    const char* name;
    spectrum_model model;
    const char* timing_class;  // the viewer's measure of the machine's timing
    bool alternating;          // both screens, or the even screen alone
    std::vector<fine_picture> pictures;
};

void PrintTo(const fine_show& show, std::ostream* out) { *out << show.name; }

class FineCellsOnEachMachine : public FineCellsOnEmulator, public testing::WithParamInterface<fine_show> {};

TEST_P(FineCellsOnEachMachine, ShowsEveryCellOfEveryFrameFromTheFirst) {
    const fine_show& show = GetParam();
    ASSERT_NO_FATAL_FAILURE(make_tape(show.pictures));
    const recording shown = record(show.model, 0);
    EXPECT_EQ(shown.timing_class, show.timing_class) << "the machine's timing";
    expect_whole_frames(shown, show.alternating);
}

INSTANTIATE_TEST_SUITE_P(Shows, FineCellsOnEachMachine,
                         testing::Values(fine_show{"A128BothScreensInTurn",
                                                   spectrum_model::spectrum_128,
                                                   "0x1",
                                                   true,
                                                   {{4, 36, ""}, {2, 38, ""}, {2, 0, "coffee.jpg"}}},
                                         fine_show{"A48TheEvenScreen",
                                                   spectrum_model::spectrum_48,
                                                   "0x0",
                                                   false,
                                                   {{4, 0, "chelsea.jpg"}, {2, 40, ""}, {2, 0, "coffee.jpg"}}}),
                         [](const testing::TestParamInfo<fine_show>& row) { return std::string(row.param.name); });

// The check above catches an engine that is one write late or leaves one
// pair of columns unwritten: with both faults built in (one write of
// character row 12 late, a pair of row 6 left from the cell above), every
// frame of a picture of 4-line and of 2-line cells differs from both
// screens, in row 6 and from row 12 on, and nowhere else.
TEST_F(FineCellsOnEmulator, ABrokenEngineFailsTheCheck) {
    ASSERT_NO_FATAL_FAILURE(make_tape({{4, 37, ""}, {2, 39, ""}}));
    const recording shown = record(spectrum_model::spectrum_128, 3);
    const auto runs = picture_runs(shown, pictures_.size());
    ASSERT_EQ(runs.size(), pictures_.size());
    for (std::size_t k = 0; k < runs.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "picture " << k + 1);
        ASSERT_GE(runs[k].size(), checked_frames);
        for (std::size_t i = 0; i < runs[k].size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            const frame_match even = match(*runs[k][i], pictures_[k].even);
            const frame_match odd = match(*runs[k][i], pictures_[k].odd);
            EXPECT_FALSE(even.exact || odd.exact);
            const frame_match& nearest = even.blocks.size() < odd.blocks.size() ? even : odd;
            bool skipped = false;
            bool late = false;
            for (const auto& [line, column] : nearest.blocks) {
                const int row = line / 8;
                skipped = skipped || row == 6;
                late = late || row >= 12;
                EXPECT_TRUE(row == 6 || row >= 12) << "line " << line << ", column " << column;
            }
            EXPECT_TRUE(skipped) << "the unwritten pair went unseen";
            EXPECT_TRUE(late) << "the late write went unseen";
        }
    }
}

}  // namespace
