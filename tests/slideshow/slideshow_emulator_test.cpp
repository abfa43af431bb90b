// The slideshow tape on an emulated machine, as a user meets it: a parvolin
// file of two pictures, its slideshow loaded with LOAD "" on a 128K and on a
// 48K, and what the emulator's screen shows, frame after frame, held
// against scrview's own renderings of the same screens.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdio>
#include <optional>
#include <thread>

#include "common/png_writer.h"
#include "formats/zx_screen.h"
#include "tests/scrview/scrview_support.h"
#include "tests/slideshow/fuse_emulator.h"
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

}  // namespace
