// The program on a desktop: the built parvolin on a private X server, driven
// with real mouse and key events, its windows found by their titles and
// read back pixel by pixel, its output file compared with what the
// conversion library makes of the same selection.

#include <gtest/gtest.h>

#include <X11/X.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "parvolin/convert/conversion.h"
#include "parvolin/output/screen_file.h"
#include "tests/parvolin/jpeg_fixture.h"
#include "tests/parvolin/parvolin_support.h"
#include "tests/parvolin/preview_oracle.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"

namespace {

using parvolin::selection;
using parvolin_test::captured_output;
using parvolin_test::configure;
using parvolin_test::settings_report;
using test_support::window_image;

const std::string program = PARVOLIN_PROGRAM;
const std::string samples = PARVOLIN_SAMPLES;

// These are X keycodes, which name positions on the keyboard and not characters, so they stand for
// these keys only under the server's usual PC layout.
constexpr unsigned return_key = 36;
constexpr unsigned space_key = 65;
constexpr unsigned letter_a_key = 38;
constexpr unsigned escape_key = 9;
// The selection window takes mouse buttons as well as keys, the result window only keys. X
// delivers an input event only to clients that have asked for it on that window, so a test waits
// for these masks before it clicks or types; input sent earlier would be lost.
constexpr long selection_events = ExposureMask | KeyPressMask | ButtonPressMask;
constexpr long viewer_events = ExposureMask | KeyPressMask;
// The limit handed to every finish call. It has to cover whatever the program still has to do
// after the last key of a test.
constexpr auto program_end = std::chrono::minutes(3);

std::string title(const std::string& status) { return "Parvolin 1.6: " + status; }

// Only depth 16 is packed in two bytes a pixel; the depths 24 and 30 both report 4. The file names
// are the defaults, so a run with -o has to spell out its own banner.
std::string banner(int depth, bool c64) {
    return "Version: 1.6\nDisplay depth: " + std::to_string(depth) + " (" + (depth == 16 ? "2" : "4") + " Bpp)\n" +
           (c64 ? "C-64 VRAM output file: parvolin.vic\n" : "ZX Spectrum output file: parvolin.tap\n");
}

// All the bits a pixel uses at this depth: 0xFFFF at 16, 0xFFFFFF at 24. Depth 32 is taken apart
// because shifting a 32-bit value by 32 places is undefined in C++.
std::uint32_t depth_mask(int depth) { return depth >= 32 ? 0xFFFFFFFFu : (1u << depth) - 1; }

// A colour as the server holds it: 5-6-5 at depth 16, 8-8-8 at 24, and
// 10-10-10 at 30, where each component's eight bits fill its ten by
// repeating their top two.
std::uint32_t pixel_value(const parvolin::rgb& colour, int depth) {
    // Going over to unsigned first keeps the shifts and the bitwise or free of signed arithmetic.
    // The components are expected in 0 to 255; a larger one would spill into its neighbour's bits.
    const auto component = [](int value) { return static_cast<std::uint32_t>(value); };
    switch (depth) {
    case 16:
        // The low bits are dropped, not rounded. The colour 200, 100, 50 becomes 25, 25, 6, and 25
        // x 2048 + 25 x 32 + 6 gives 52006. The three fields do not overlap, so adding them is the
        // same as or-ing them.
        return ((component(colour.red) >> 3) << 11) + ((component(colour.green) >> 2) << 5) +
               (component(colour.blue) >> 3);
    case 30: {
        // Repeating the top two bits keeps both ends of the range exact: 255 becomes 1020 | 3 =
        // 1023 and 0 stays 0, while 200 becomes 800 | 3 = 803.
        const auto ten = [&](int value) { return (component(value) << 2) | (component(value) >> 6); };
        return (ten(colour.red) << 20) + (ten(colour.green) << 10) + ten(colour.blue);
    }
    // Every depth without a case of its own lands here, so a test at a new depth with another
    // layout needs a new case.
    default: return (component(colour.red) << 16) + (component(colour.green) << 8) + component(colour.blue);
    }
}

// Pixels are stored row by row from the top left. expect_shows relies on this order when it turns
// an index back into a column and a row.
window_image image_of(const parvolin::rgb_picture& picture, int depth) {
    window_image image{picture.width(), picture.height(), {}};
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) image.pixels.push_back(pixel_value(picture.at(x, y), depth));
    }
    return image;
}

// The same for a decoded JPEG, whose words hold red, green and blue from bit 16 down. Red is taken
// without a mask, so the top byte of a word must be zero or red would exceed 255.
window_image image_of(const parvolin::source_picture& picture, int depth) {
    window_image image{static_cast<int>(picture.width), static_cast<int>(picture.height), {}};
    for (const std::uint32_t word : picture.pixels) {
        const parvolin::rgb colour{static_cast<int>(word >> 16), static_cast<int>((word >> 8) & 0xFF),
                                   static_cast<int>(word & 0xFF)};
        image.pixels.push_back(pixel_value(colour, depth));
    }
    return image;
}

// The picture as decoded, with the selection's outline inverted where it
// lies on the picture.
window_image with_frame(const parvolin::conversion_request& config, const window_image& picture,
                        const selection& region, int depth) {
    // The frame is drawn on a copy, so that one decoded picture serves for every position of the
    // frame in a test.
    window_image framed = picture;
    // A selection stores only its corner and width; the height follows from the target's
    // proportions. A width of 256 gives 192 rows for a 256 x 192 target, and 350 gives 218 for 320
    // x 200.
    const int height = parvolin::selection_height(config, region);
    // The loops stop at the picture's edge while the outline is still measured from the full
    // region. For a 200 x 150 picture and a region of 256 x 192 at 0,0, the right side at x = 255
    // and the bottom at y = 191 are never reached, so only the top and the left side appear.
    for (int y = region.y; y < std::min(region.y + height, picture.height); ++y) {
        for (int x = region.x; x < std::min(region.x + region.w, picture.width); ++x) {
            // One combined condition makes a corner pixel, which lies on two sides, flip once.
            // Drawing the four sides one after another would flip it twice and restore the
            // picture's colour there.
            const bool outline =
                y == region.y || y == region.y + height - 1 || x == region.x || x == region.x + region.w - 1;
            // Only the bits in use at this depth are flipped: at depth 24 the pixel 0x123456
            // becomes 0xEDCBA9 and the top byte stays zero.
            if (outline) framed.at(x, y) ^= depth_mask(depth);
        }
    }
    return framed;
}

// What the conversion library makes of a selection of a picture.
struct library_result {
    // The converter is kept alive after the conversion because the preview checks read its cells
    // later on.
    std::unique_ptr<parvolin::converter> conversion;
    window_image scaled;     // the result window before the conversion
    window_image converted;  // and after it
    std::vector<std::uint8_t> file_bytes;
};

library_result convert_with_library(const parvolin::conversion_request& config, const std::filesystem::path& picture,
                                    const selection& region, int depth) {
    // The picture is decoded from the same file the program opens, so whatever JPEG compression
    // did to the colours is the same on both sides of a comparison.
    library_result result;
    const parvolin_test::decoded source = parvolin_test::decode(picture);
    result.conversion = std::make_unique<parvolin::converter>(config);
    parvolin::conversion_observer quiet;
    result.conversion->scale(source.picture, region, quiet);
    // shown() is read twice, before and after convert, because the result window shows both
    // states. Taking this image after the conversion would give the dithered picture in both
    // fields.
    result.scaled = image_of(result.conversion->shown(), depth);
    result.conversion->convert(quiet);
    result.converted = image_of(result.conversion->shown(), depth);
    // The file bytes come from the cells alone. The depth shapes the two window images and has no
    // part in the file.
    result.file_bytes = parvolin::encode_screens(config.target, config.cell_height, result.conversion->cells());
    return result;
}

// The expected preview is built pixel by pixel from the converted cells through the test's own
// preview_pixel, not taken from the converter's picture. Mode counts from 0, "Even VRAM", to 5,
// "Average VRAM", in the order in which the space key shows them.
window_image preview_image(const parvolin::conversion_request& config, const parvolin::cell_table& cells, int mode,
                           int depth) {
    parvolin::rgb_picture view(config.width(), config.height());
    for (int y = 0; y < config.height(); ++y) {
        for (int x = 0; x < config.width(); ++x)
            view.at(x, y) = parvolin_test::preview_pixel(config, cells, mode, x, y);
    }
    return image_of(view, depth);
}

// Every pixel different, so that a frame or picture in the wrong place
// cannot pass.
void write_pattern(const std::filesystem::path& path, int width, int height) {
    // Red and green each repeat only between direct neighbours, and there blue differs: one step
    // right adds 1 to it and one step down adds 2. This holds for the written pixels up to 400 x
    // 300, the largest pattern used here; the divisors keep red and green below 256 up to that
    // size. JPEG may blur the difference, which is why tests compare with the decoded file.
    parvolin_test::write_jpeg(path, width, height, 3, JCS_RGB, [](int x, int y, int k) {
        return static_cast<std::uint8_t>(k == 0 ? x * 255 / 400 : k == 1 ? y * 255 / 300 : (x + 2 * y) % 256);
    });
}

// A private server with a connection of the test's own and a recorder of
// every title set on it.
struct desktop {
    explicit desktop(int depth) : server(depth), client(server.display_name()), titles(server.display_name()) {}

    // The program runs inside the scratch folder, so relative picture names are looked up there
    // and the default output file appears there, where the tests read it back.
    test_support::run_options options(const test_support::scratch_dir& dir) const {
        return {dir.path(), {server.display_variable()}, "", 0};
    }

    // The window titled `status` once the program listens there for `events`.
    Window wait_for(const std::string& status, long events) {
        // A missing window is recorded as a failure without stopping the test, since a function
        // that returns a value cannot use the fatal assertions. The caller then gets 0, and the
        // wait for the event mask is left out.
        const Window window = client.wait_for_window(title(status));
        EXPECT_NE(window, 0u) << "no window " << title(status);
        if (window) {
            EXPECT_TRUE(client.wait_for_event_mask(window, events)) << title(status);
        }
        return window;
    }

    // Return on a selection window takes the selection: the result window,
    // titled `scaled`, once it listens.
    Window take_selection(const std::string& scaled = "Scaled to 256 x 192") {
        // The default title is the size of the ZX Spectrum screen. Runs with -v must pass "Scaled
        // to 320 x 200", or the wait looks for a window that never comes.
        client.press_key(return_key);
        return wait_for(scaled, viewer_events);
    }

    // Space on the result window converts: true once the title says the
    // conversion has finished.
    [[nodiscard]] bool convert() {
        // The count is taken before the key goes out. Runs with several pictures set "Conversion
        // finished" once for each, so a search from the start would find the earlier one and
        // return too soon; a count taken after the key could already include the new title.
        const std::size_t seen = titles.titles().size();
        client.press_key(space_key);
        return titles.wait_for(title("Conversion finished"), seen);
    }

    // Every title the program set, from the first on.
    void expect_titles(const std::vector<std::string>& statuses) {
        // The comparison is exact in number and order, so a title too many fails as well as one
        // missing. It does not wait, so it belongs after finish, when no more titles can come.
        std::vector<std::string> expected;
        expected.reserve(statuses.size());
        for (const std::string& status : statuses) expected.push_back(title(status));
        EXPECT_EQ(titles.titles(), expected);
    }

    // Waits for the window to show the expected image. On failure it describes the last image it
    // received, and the test goes on.
    void expect_shows(Window window, const window_image& expected, const std::string& what) {
        window_image last;
        if (!client.wait_for_image(window, expected, &last)) {
            int wrong = 0, first = -1;
            // The window may differ from the expected image in size, so only the pixels both have
            // are compared. The counter goes up only at a differing pixel, because the second half
            // of the condition is not evaluated otherwise, and its first step from 0 marks the
            // position to report.
            for (std::size_t i = 0; i < std::min(last.pixels.size(), expected.pixels.size()); ++i) {
                if (last.pixels[i] != expected.pixels[i] && wrong++ == 0) first = static_cast<int>(i);
            }
            ADD_FAILURE() << what << ": window " << last.width << "x" << last.height << ", expected " << expected.width
                          << "x" << expected.height << "; " << wrong << " pixels differ, the first at "
                          << (first < 0 ? -1 : first % std::max(1, last.width)) << ","
                          << (first < 0 ? -1 : first / std::max(1, last.width));
        }
    }

    // Members are built in this order and destroyed in reverse. The server has to come first
    // because the other two connect to it. The recorder must be connected before the program
    // starts, or expect_titles would miss the first titles; the tests therefore build the desktop
    // before they start parvolin.
    test_support::xvfb_server server;
    test_support::x_client client;
    test_support::title_recorder titles;
};

TEST(Desktop, RefusesDisplaysBelowSixteenBitsAndMissingServers) {
    test_support::scratch_dir dir;
    // The picture named here does not exist, but the depth check comes first: the output holds
    // neither the banner nor a complaint about the file, and no output file has been created.
    const test_support::xvfb_server eight_bits(8);
    auto run = test_support::run_program(program, {"a.jpg"}, {dir.path(), {eight_bits.display_variable()}, "", 0});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "\nERROR: Insufficient display depth, use at least 16 bits\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    run = test_support::run_program(program, {"a.jpg"}, {dir.path(), {"DISPLAY=:65000"}, "", 0});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "\nERROR: Cannot open display\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Desktop, BannerForEachDepthThenTheFilesThatCannotBeOpened) {
    struct banner_case {
        int depth;
        std::vector<std::string> switches;
        std::string out_file;
    };
    // Depth and target change together, so two runs cover both banner forms. The check below takes
    // any switch at all as the sign for the C-64, so a row with a switch other than -v would need
    // a field of its own.
    const banner_case cases[] = {{24, {}, "parvolin.tap"}, {16, {"-v"}, "parvolin.vic"}};
    for (const banner_case& row : cases) {
        SCOPED_TRACE(row.depth);
        test_support::scratch_dir dir;
        const test_support::xvfb_server server(row.depth);
        std::vector<std::string> arguments = row.switches;
        arguments.insert(arguments.end(), {"missing.jpg", "gone.jpg"});
        const auto run =
            test_support::run_program(program, arguments, {dir.path(), {server.display_variable()}, "", 0});
        // Pictures that cannot be opened are reported and skipped, and do not make the run fail.
        // The output file is created before the first picture is tried, so it exists but stays
        // empty.
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, banner(row.depth, !row.switches.empty()) +
                               "\nCannot open image: missing.jpg\n\nCannot open image: gone.jpg\n");
        EXPECT_EQ(run.err, "");
        // This one has to stop the test, because file_size throws when the file does not exist.
        ASSERT_TRUE(std::filesystem::exists(dir / row.out_file));
        EXPECT_EQ(std::filesystem::file_size(dir / row.out_file), 0u);
    }
}

TEST(Desktop, AnOutputFileThatCannotBeOpenedEndsTheRunBeforeAnyPicture) {
    const test_support::xvfb_server server(24);
    // Two ways to fail: the parent folders do not exist, or the name belongs to an existing
    // folder.
    for (const std::string name : {"no/such/folder/out.tap", "folder"}) {
        SCOPED_TRACE(name);
        test_support::scratch_dir dir;
        std::filesystem::create_directory(dir / "folder");
        write_pattern(dir / "picture.jpg", 320, 240);
        const auto run = test_support::run_program(program, {"-o" + name, "picture.jpg"},
                                                   {dir.path(), {server.display_variable()}, "", 0});
        EXPECT_EQ(run.status, 1);
        // The output file is named in the banner before it is opened, so its line comes ahead of
        // the error. The picture exists and could be read, so the absence of an "Image:" line
        // shows that the run ended before it.
        EXPECT_EQ(run.out, "Version: 1.6\nDisplay depth: 24 (4 Bpp)\nZX Spectrum output file: " + name +
                               "\n\nERROR: Cannot open output file\n");
        EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
        EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    }
}

// parvolin started on a patterned picture of its own, its selection window
// found and listening.
struct selection_session {
    selection_session(int depth, int width, int height) : screen(depth) {
        // The picture has to be on disk before the program starts, so the constructor writes it,
        // decodes it for the expected images, and only then launches parvolin.
        write_pattern(dir / "picture.jpg", width, height);
        decoded = image_of(parvolin_test::decode(dir / "picture.jpg").picture, depth);
        parvolin.emplace(program, std::vector<std::string>{"picture.jpg"}, screen.options(dir));
        picture = screen.wait_for("picture.jpg", selection_events);
    }

    void expect_frame(const selection& region, const std::string& what) {
        // The region is only what the test expects to see; the frame itself is moved beforehand
        // with clicks and keys.
        screen.expect_shows(picture, with_frame(config, decoded, region, screen.client.depth()), what);
    }

    // Return takes the selection; the result window shows it scaled.
    void expect_scaled(const selection& region) {
        // This takes the selection and so closes the selection window. It can be called once in a
        // session, after the last expect_frame.
        const Window result = screen.take_selection();
        screen.expect_shows(result,
                            convert_with_library(config, dir / "picture.jpg", region, screen.client.depth()).scaled,
                            "scaled picture");
        EXPECT_FALSE(screen.client.window_exists(picture));
    }

    desktop screen;
    test_support::scratch_dir dir;
    const parvolin::conversion_request config = configure({"picture.jpg"});
    window_image decoded;
    // Optional because the program can start only after the constructor has written its picture.
    // It is declared after the desktop and the folder, so it is destroyed before the server and
    // the files it uses.
    std::optional<test_support::running_program> parvolin;
    Window picture = 0;
};

TEST(Selection, FrameOfAPictureSmallerThanTheTargetIsCutAtDepth16) {
    selection_session session(16, 200, 150);
    // A top edge 200 pixels long and a left side down to the last row; no
    // right side, no bottom edge.
    session.expect_frame({0, 0, 256}, "initial frame");
    session.expect_scaled({0, 0, 256});
}

TEST(Selection, ButtonsMoveAndSizeTheFrameSpaceResetsItOtherInputChangesNothing) {
    selection_session session(24, 400, 300);
    test_support::x_client& client = session.screen.client;
    session.expect_frame({0, 0, 256}, "initial frame");
    client.click(30, 20, 1);
    session.expect_frame({30, 20, 256}, "left button moves the corner");
    // The pointer is 100 right of the corner and 200 below it. The distance down, brought to the
    // target's proportions, is 200 x 256 / 192 = 266 after truncation, and the larger of the two
    // becomes the width.
    client.click(130, 220, 3);
    session.expect_frame({30, 20, 266}, "right button: (200 x 256) / 192 down beats 100 across");
    // Both distances are negative here, and the width falls back to 256, the target's own width,
    // instead of shrinking below it.
    client.click(10, 10, 3);
    session.expect_frame({30, 20, 256}, "right button above and left of the corner");
    // 350 across stands against 20 x 256 / 192 = 26 down, so this time the horizontal distance
    // decides.
    client.click(380, 40, 3);
    session.expect_frame({30, 20, 350}, "right button: 350 across beats 26 down");
    client.press_key(space_key);
    session.expect_frame({30, 20, 256}, "space resets the width");
    // Input that changes nothing leaves nothing to wait for, so the left click that follows
    // provides a visible change. Its frame would have another width if one of these had resized
    // it, and there would be no window to check if one had ended the program.
    client.click(200, 200, 2);
    client.press_key(letter_a_key);
    client.press_key(escape_key);
    // From 300,250 a frame of 256 x 192 would reach 556 x 442 in a picture of 400 x 300, so only
    // its top and left side are visible.
    client.click(300, 250, 1);
    session.expect_frame({300, 250, 256}, "frame cut at the right and the bottom, nothing changed before");
    session.expect_scaled({300, 250, 256});
}

TEST(Viewer, ConvertsOnSpaceThenShowsSixPreviewsInTurnAndSavesOnReturn) {
    constexpr int depth = 24;
    desktop screen(depth);
    test_support::scratch_dir dir;
    const std::string photo = samples + "/chelsea.jpg";
    // The command line is also read by the library, to get the settings that the expected images,
    // file and report are built from. The picture's path plays no part in them, so the bare name
    // will do.
    const auto command = parvolin_test::read_line({"chelsea.jpg"});
    const auto& config = command.request;
    test_support::running_program parvolin(program, {photo}, screen.options(dir));

    const Window picture = screen.wait_for(photo, selection_events);
    screen.client.click(60, 40, 1);
    // 320 right of the corner and nothing below it gives a width of 320 and a height of 240. That
    // is the region 60..379 x 40..279 in the report, and 256 / 320 is its 80% scaling.
    screen.client.click(380, 40, 3);
    const Window result = screen.take_selection();
    const selection region{60, 40, 320};
    const library_result expected = convert_with_library(config, photo, region, depth);
    EXPECT_FALSE(screen.client.window_exists(picture));
    screen.expect_shows(result, expected.scaled, "scaled picture");

    // Return before the conversion is ignored: the space after it still
    // converts, and the view stays open.
    screen.client.press_key(return_key);
    ASSERT_TRUE(screen.convert());
    screen.expect_shows(result, expected.converted, "dithered picture");

    // The position in this list is the mode number given to preview_image, so the order must stay
    // as it is.
    const std::vector<std::string> previews = {"Even VRAM",  "Odd VRAM",        "Even bitmap",
                                               "Odd bitmap", "Bitmap contents", "Average VRAM"};
    // Seven presses for six previews: the last one shows that the cycle returns to "Even VRAM".
    for (int press = 0; press < 7; ++press) {
        const int mode = press % 6;
        // Counted before each press, because "Even VRAM" comes round a second time and the wait
        // must not settle for the first.
        const std::size_t seen = screen.titles.titles().size();
        screen.client.press_key(space_key);
        const std::string& preview = previews[static_cast<std::size_t>(mode)];
        ASSERT_TRUE(screen.titles.wait_for(title(preview), seen)) << press;
        screen.expect_shows(result, preview_image(config, expected.conversion->cells(), mode, depth), preview);
    }
    // An exposure redraws what is shown and does not step the previews on.
    screen.client.expose_corner(100, 80);
    screen.expect_shows(result, preview_image(config, expected.conversion->cells(), 0, depth),
                        "redrawn after exposure");
    // The next space must give "Odd VRAM". Had the exposure moved the cycle on by one, "Even
    // bitmap" would appear here instead.
    const std::size_t seen = screen.titles.titles().size();
    screen.client.press_key(space_key);
    ASSERT_TRUE(screen.titles.wait_for(title("Odd VRAM"), seen));
    screen.expect_shows(result, preview_image(config, expected.conversion->cells(), 1, depth), "Odd VRAM again");

    screen.client.press_key(return_key);
    const auto run = parvolin.finish(program_end);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, banner(depth, false) + "\nImage: " + photo + "\n" + settings_report(command, 451, 300) +
                           "Selection: 60..379 x 40..279\nScaling: 80% to 256 x 192\n"
                           "Mapped, dithered, ordered, saved.\n");
    // The complete list, in order. The clicks, the Return that was ignored and the exposure set no
    // title, so none of them appears.
    std::vector<std::string> titles = {photo,
                                       "Scaled to 256 x 192",
                                       "Color matching...",
                                       "F-S dithering...",
                                       "VRAM reordering...",
                                       "Conversion finished"};
    // One full round of previews, then the seventh press and the one after the exposure.
    titles.insert(titles.end(), previews.begin(), previews.end());
    titles.insert(titles.end(), {"Even VRAM", "Odd VRAM"});
    screen.expect_titles(titles);
    EXPECT_EQ(test_support::read_file(dir / "parvolin.tap"), expected.file_bytes);
}

TEST(Viewer, FixedColoursOnTheC64AtDepth16SkipTheReordering) {
    constexpr int depth = 16;
    desktop screen(depth);
    test_support::scratch_dir dir;
    const std::string photo = samples + "/coffee.jpg";
    // With the colours fixed by -c there is no reordering step: "VRAM reordering..." is missing
    // from the titles below and "ordered" from the report.
    const auto command = parvolin_test::read_line({"-v", "-c0,1,11,12", "coffee.jpg"});
    const auto& config = command.request;
    test_support::running_program parvolin(program, {"-v", "-c0,1,11,12", photo}, screen.options(dir));

    screen.wait_for(photo, selection_events);
    const Window result = screen.take_selection("Scaled to 320 x 200");
    // Without a click the selection starts at the top left with the target's width, 320 on the
    // C-64, which makes 320 x 200 and a scaling of 100%.
    const library_result expected = convert_with_library(config, photo, {0, 0, 320}, depth);
    screen.expect_shows(result, expected.scaled, "scaled picture");
    ASSERT_TRUE(screen.convert());
    screen.expect_shows(result, expected.converted, "dithered picture");
    screen.client.press_key(return_key);

    const auto run = parvolin.finish(program_end);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, banner(depth, true) + "\nImage: " + photo + "\n" + settings_report(command, 600, 400) +
                           "Selection: 0..319 x 0..199\nScaling: 100% to 320 x 200\nMapped, dithered, saved.\n");
    screen.expect_titles(
        {photo, "Scaled to 320 x 200", "Color matching...", "F-S dithering...", "Conversion finished"});
    EXPECT_EQ(test_support::read_file(dir / "parvolin.vic"), expected.file_bytes);
}

// --mix light: the conversion aims at the light the eye sees, as
// parvolin-batch's default does, and "Average VRAM" shows the light mixes.
TEST(Viewer, WithMixLightTheConversionAndItsPreviewsFollowTheLight) {
    constexpr int depth = 24;
    desktop screen(depth);
    test_support::scratch_dir dir;
    const std::string photo = samples + "/rocket.jpg";
    const auto command = parvolin_test::read_line({"--mix", "light", "rocket.jpg"});
    const auto& config = command.request;
    // If the option were not read, the expected images would be made with another mix and the
    // later comparisons would say little about light, so the test stops here.
    ASSERT_EQ(config.mix, parvolin::colour_mix::light);
    test_support::running_program parvolin(program, {"--mix", "light", photo}, screen.options(dir));

    screen.wait_for(photo, selection_events);
    const Window result = screen.take_selection();
    const library_result expected = convert_with_library(config, photo, {0, 0, 256}, depth);
    ASSERT_TRUE(screen.convert());
    screen.expect_shows(result, expected.converted, "dithered picture");
    // The first five previews are only passed through to reach the sixth; their titles are awaited
    // so that no press is sent before the last one took effect.
    for (const char* preview :
         {"Even VRAM", "Odd VRAM", "Even bitmap", "Odd bitmap", "Bitmap contents", "Average VRAM"}) {
        const std::size_t seen = screen.titles.titles().size();
        screen.client.press_key(space_key);
        ASSERT_TRUE(screen.titles.wait_for(title(preview), seen)) << preview;
    }
    screen.expect_shows(result, preview_image(config, expected.conversion->cells(), 5, depth), "Average VRAM");
    screen.client.press_key(return_key);

    const auto run = parvolin.finish(program_end);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(test_support::read_file(dir / "parvolin.tap"), expected.file_bytes);
}

// Return on the picture's window takes the default selection, space
// converts it and Return saves it.
void convert_default_selection(desktop& screen, const std::string& name) {
    // The fatal assertions below leave only this function, not the test that called it; the trace
    // puts the picture's name into their messages.
    SCOPED_TRACE(name);
    screen.wait_for(name, selection_events);
    const Window result = screen.take_selection();
    ASSERT_TRUE(screen.convert());
    screen.client.press_key(return_key);
    // Waiting for the result window to go keeps the keys for the next picture from reaching the
    // viewer of this one.
    ASSERT_TRUE(test_support::wait_until([&] { return !screen.client.window_exists(result); }));
}

// The output file of the pictures converted with the default selection,
// one after another.
std::vector<std::uint8_t> default_selections(const parvolin::conversion_request& config,
                                             const std::vector<std::filesystem::path>& pictures, int depth) {
    std::vector<std::uint8_t> bytes;
    for (const std::filesystem::path& picture : pictures) {
        // Each picture gets a fresh converter, as if it were the only one, and its bytes are
        // appended in the order of the list. The width of 256 is the default for the ZX Spectrum
        // target, so this does not fit runs with -v. The depth affects only the images, which are
        // not used here.
        const auto picture_bytes = convert_with_library(config, picture, {0, 0, 256}, depth).file_bytes;
        bytes.insert(bytes.end(), picture_bytes.begin(), picture_bytes.end());
    }
    return bytes;
}

TEST(PictureLoop, ConvertsEveryPictureThatOpensAndSkipsTheOthers) {
    constexpr int depth = 24;
    desktop screen(depth);
    test_support::scratch_dir dir;
    write_pattern(dir / "first.jpg", 320, 240);
    write_pattern(dir / "small.jpg", 200, 150);
    const auto command = parvolin_test::read_line({"-a4", "first.jpg"});
    const auto& config = command.request;
    test_support::running_program parvolin(program, {"-a4", "first.jpg", "missing.jpg", "small.jpg"},
                                           screen.options(dir));
    // missing.jpg opens no window, so there is nothing to wait for; the next window after
    // first.jpg must be small.jpg.
    for (const std::string name : {"first.jpg", "small.jpg"}) convert_default_selection(screen, name);
    const auto run = parvolin.finish(program_end);
    EXPECT_EQ(run.status, 0);
    // The same text serves both pictures: the selection keeps its 256 x 192 even on the 200 x 150
    // picture, where it reaches past the edges.
    const std::string converted_at_full_size =
        "Selection: 0..255 x 0..191\nScaling: 100% to 256 x 192\nMapped, dithered, ordered, saved.\n";
    EXPECT_EQ(run.out, banner(depth, false) + "\nImage: first.jpg\n" + settings_report(command, 320, 240) +
                           converted_at_full_size + "\nCannot open image: missing.jpg\n" + "\nImage: small.jpg\n" +
                           settings_report(command, 200, 150) + converted_at_full_size);
    EXPECT_EQ(test_support::read_file(dir / "parvolin.tap"),
              default_selections(config, {dir / "first.jpg", dir / "small.jpg"}, depth));
}

// Nothing lost: a picture the JPEG library cannot decode ends the run with
// the library's own message, and every picture converted before it stays
// in the output file, whole and in order.
TEST(PictureLoop, AnUndecodablePictureEndsTheRunAndKeepsEveryPictureBeforeIt) {
    constexpr int depth = 24;
    desktop screen(depth);
    test_support::scratch_dir dir;
    write_pattern(dir / "first.jpg", 320, 240);
    write_pattern(dir / "second.jpg", 400, 300);
    write_pattern(dir / "after.jpg", 320, 240);
    // The file exists and opens, but does not begin with a JPEG marker, so it fails in the decoder
    // and not, like missing.jpg in the test above, when it is opened.
    test_support::write_file(dir / "damaged.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    const auto command = parvolin_test::read_line({"first.jpg"});
    const auto& config = command.request;
    test_support::running_program parvolin(program, {"first.jpg", "second.jpg", "damaged.jpg", "after.jpg"},
                                           screen.options(dir));
    for (const std::string name : {"first.jpg", "second.jpg"}) convert_default_selection(screen, name);
    const auto run = parvolin.finish(program_end);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.signalled);
    EXPECT_NE(run.err.find("Not a JPEG file"), std::string::npos) << run.err;
    // Its name is printed before decoding begins, and nothing may follow it: no settings, and no
    // sign of after.jpg, which is never reached.
    const std::string damaged_last = "\nImage: damaged.jpg\n";
    // Without enough characters the subtraction below would wrap round and substr would throw, so
    // the test stops here first.
    ASSERT_GE(run.out.size(), damaged_last.size());
    EXPECT_EQ(run.out.substr(run.out.size() - damaged_last.size()), damaged_last) << run.out;
    EXPECT_EQ(test_support::read_file(dir / "parvolin.tap"),
              default_selections(config, {dir / "first.jpg", dir / "second.jpg"}, depth));
}

// A baseline JPEG whose frame header claims `width` x `height`: the program
// reads the size and must find no memory for it long before it would decode.
void write_oversized_header(const std::filesystem::path& path, std::uint16_t width, std::uint16_t height) {
    // A small valid JPEG is written first and only its size fields are changed, so everything else
    // in the header still reads as usual.
    parvolin_test::write_jpeg(path, 16, 16, 3, JCS_RGB, [](int, int, int) { return std::uint8_t{128}; });
    std::vector<std::uint8_t> bytes = test_support::read_file(path);
    // The bound is written as a sum so that a very short file cannot make an unsigned subtraction
    // wrap, and so that bytes[i + 8], the last one changed, is always inside the file.
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            // After the two marker bytes come a two-byte length and one byte of sample precision,
            // so the height starts at offset 5 and the width at 7, high byte first. 30000 is
            // 0x7530 and is stored as 0x75, 0x30.
            bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<std::uint8_t>(height & 0xFF);
            bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<std::uint8_t>(width & 0xFF);
            test_support::write_file(path, bytes);
            return;
        }
    }
    FAIL() << "no baseline frame header";
}

TEST(PictureLoop, APictureTooLargeForTheMemoryIsReportedAndSkipped) {
    test_support::scratch_dir dir;
    const test_support::xvfb_server server(24);
    write_oversized_header(dir / "huge.jpg", 30000, 30000);
    // 3.6 GB for the picture's words alone. The limit makes the allocation
    // fail at once instead of claiming the shared machine's memory; the
    // sanitizer runtime reserves address space of its own and is limited
    // through its options instead.
    test_support::run_options options{dir.path(), {server.display_variable()}, "", 0};
#if defined(__SANITIZE_ADDRESS__)
    // Options already set for the test run are kept and the two needed here are added after them.
    // An allocation above 1024 MB then returns null where the sanitizer would otherwise end the
    // program.
    const char* inherited = std::getenv("ASAN_OPTIONS");
    options.environment.push_back(std::string("ASAN_OPTIONS=") + (inherited ? inherited : "") +
                                  ":allocator_may_return_null=1:max_allocation_size_mb=1024");
#else
    // 1 GiB, well below the 3.6 GB the picture asks for. The constant is 64 bits wide before the
    // shift.
    options.address_space_limit = std::uint64_t{1} << 30;
#endif
    const auto command = parvolin_test::read_line({"huge.jpg"});
    // The second name shows that the run goes on after the oversized picture: its own message must
    // follow, and the status stays 0.
    const auto run = test_support::run_program(program, {"huge.jpg", "missing.jpg"}, options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.out, banner(24, false) + "\nImage: huge.jpg\n" + settings_report(command, 30000, 30000) +
                           "Not enough memory for viewing\n\nCannot open image: missing.jpg\n");
    EXPECT_EQ(std::filesystem::file_size(dir / "parvolin.tap"), 0u);
}

// A window that goes away from outside, at the selection or in the result
// viewer: the run ends with an error line and status 1, and every picture
// saved before stays whole in the output file.
TEST(Window, ClosedFromOutsideEndsTheRunAndKeepsThePicturesSavedBefore) {
    // The first two take away or ask to close a single window, while kill cuts the program's whole
    // connection to the server. That is why kill is expected to give a different error below.
    enum class way { windowclose, close_button, kill };
    struct close_case {
        const char* what;
        way how;
        bool in_viewer;
        bool converted;
    };
    // A row with converted set needs in_viewer as well: space converts only in the result window,
    // while on the selection it resets the frame.
    const close_case cases[] = {
        {"xdotool windowclose on the selection", way::windowclose, false, false},
        {"xdotool windowclose on the result before the conversion", way::windowclose, true, false},
        {"close button on the selection", way::close_button, false, false},
        {"close button on the converted result", way::close_button, true, true},
        {"the client killed at the selection", way::kill, false, false},
    };
    constexpr int depth = 24;
    for (const close_case& row : cases) {
        SCOPED_TRACE(row.what);
        desktop screen(depth);
        test_support::scratch_dir dir;
        write_pattern(dir / "first.jpg", 320, 240);
        write_pattern(dir / "second.jpg", 400, 300);
        const auto command = parvolin_test::read_line({"first.jpg"});
        const auto& config = command.request;
        // The third picture could be converted without trouble. It must not appear in the output,
        // which shows that the run ends at the second and does not merely skip it.
        test_support::running_program parvolin(program, {"first.jpg", "second.jpg", "first.jpg"}, screen.options(dir));
        convert_default_selection(screen, "first.jpg");
        Window window = screen.wait_for("second.jpg", selection_events);
        // The expected report grows with each step the second picture gets through before its
        // window goes. After a conversion it ends in "ordered, " without a line end, and the
        // newline at the start of the error message closes that line.
        std::string second_report = "\nImage: second.jpg\n" + settings_report(command, 400, 300);
        if (row.in_viewer) {
            window = screen.take_selection();
            second_report += "Selection: 0..255 x 0..191\nScaling: 100% to 256 x 192\n";
        }
        if (row.converted) {
            ASSERT_TRUE(screen.convert());
            second_report += "Mapped, dithered, ordered, ";
        }
        switch (row.how) {
        case way::windowclose: {
            const auto closed = test_support::run_program(XDOTOOL_PROGRAM, {"windowclose", std::to_string(window)},
                                                          screen.options(dir));
            // If xdotool failed, the window would stay open and parvolin would go on waiting for
            // the user, so the test stops here.
            ASSERT_EQ(closed.status, 0) << closed.err;
            break;
        }
        case way::close_button: screen.client.request_close(window); break;
        case way::kill: screen.client.kill_client(window); break;
        }
        const auto run = parvolin.finish(program_end);
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(run.signalled);
        const std::string before = banner(depth, false) + "\nImage: first.jpg\n" + settings_report(command, 320, 240) +
                                   "Selection: 0..255 x 0..191\nScaling: 100% to 256 x 192\n"
                                   "Mapped, dithered, ordered, saved.\n" +
                                   second_report;
        if (row.how == way::kill) {
            const std::string lost = "\nERROR: Lost the connection to display " + screen.server.display_name();
            // Only the start of the message is fixed; the text after the display's name is left
            // open. The checks below still require it to be a single line: two newlines in all,
            // one before "ERROR" and one at the very end.
            EXPECT_EQ(run.out.substr(0, before.size() + lost.size()), before + lost);
            EXPECT_EQ(run.out.back(), '\n');
            EXPECT_EQ(std::count(run.out.begin() + static_cast<std::ptrdiff_t>(before.size()), run.out.end(), '\n'), 2);
        } else {
            EXPECT_EQ(run.out, before + "\nERROR: Window closed, second.jpg not saved\n");
            EXPECT_EQ(run.err, "");
        }
        // Exactly one picture: even the second one that was already converted must leave no bytes
        // in the file, because Return never saved it.
        EXPECT_EQ(test_support::read_file(dir / "parvolin.tap"),
                  default_selections(config, {dir / "first.jpg"}, depth));
    }
}

// Ctrl-C, or a kill, while the window waits for the user: the run ends at
// once with one line, status 1, and the pictures saved before stay whole.
TEST(Window, AnInterruptAtTheSelectionEndsTheRunAndKeepsThePicturesSavedBefore) {
    constexpr int depth = 24;
    desktop screen(depth);
    test_support::scratch_dir dir;
    write_pattern(dir / "first.jpg", 320, 240);
    write_pattern(dir / "second.jpg", 400, 300);
    const auto command = parvolin_test::read_line({"first.jpg"});
    const auto& config = command.request;
    test_support::running_program parvolin(program, {"first.jpg", "second.jpg"}, screen.options(dir));
    convert_default_selection(screen, "first.jpg");
    screen.wait_for("second.jpg", selection_events);
    // Sent only once the window is listening, so that it arrives while the program waits for
    // input. That signalled is false afterwards means the program caught the signal and ended by
    // itself with status 1.
    parvolin.send(SIGTERM);
    const auto run = parvolin.finish(program_end);
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.status, 1);
    // The line names the signal, the number of pictures saved and the file. The second picture
    // shows its settings but no "Selection:" line, since it was never taken.
    EXPECT_EQ(run.out, banner(depth, false) + "\nImage: first.jpg\n" + settings_report(command, 320, 240) +
                           "Selection: 0..255 x 0..191\nScaling: 100% to 256 x 192\n"
                           "Mapped, dithered, ordered, saved.\n\nImage: second.jpg\n" +
                           settings_report(command, 400, 300) +
                           "\nERROR: Interrupted (Terminated) after 1 picture was saved to parvolin.tap\n");
    EXPECT_EQ(test_support::read_file(dir / "parvolin.tap"), default_selections(config, {dir / "first.jpg"}, depth));
}

// A 30-bit display: ten bits a component, packed by the visual's masks,
// so that the pictures look as on any other display. The banner keeps its
// form and the file its bytes.
TEST(Window, ThirtyBitDisplayShowsThePicturesInItsOwnPixels) {
    selection_session session(30, 400, 300);
    desktop& screen = session.screen;
    session.expect_frame({0, 0, 256}, "initial frame");
    screen.client.click(40, 30, 1);
    session.expect_frame({40, 30, 256}, "moved frame");
    const Window result = screen.take_selection();
    // The depth given here changes only the two images. The bytes compared at the end are those
    // any other depth would give.
    const library_result expected =
        convert_with_library(session.config, session.dir / "picture.jpg", {40, 30, 256}, 30);
    screen.expect_shows(result, expected.scaled, "scaled picture");
    ASSERT_TRUE(screen.convert());
    screen.expect_shows(result, expected.converted, "dithered picture");
    screen.client.press_key(space_key);
    // No count of earlier titles is needed, because "Even VRAM" has not been set before in this
    // run.
    ASSERT_TRUE(screen.titles.wait_for(title("Even VRAM")));
    screen.expect_shows(result, preview_image(session.config, expected.conversion->cells(), 0, 30), "Even VRAM");
    screen.client.press_key(return_key);
    const auto run = session.parvolin->finish(program_end);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, banner(30, false).size()), banner(30, false));
    // This checks the helper itself: thirty bits still take four bytes a pixel, which the
    // comparison above assumes.
    EXPECT_NE(banner(30, false).find("Display depth: 30 (4 Bpp)\n"), std::string::npos);
    EXPECT_EQ(test_support::read_file(session.dir / "parvolin.tap"), expected.file_bytes);
}

// parvolin-batch given the regions the user selected, and parvolin's mixes,
// writes the same bytes and the same report, from "Image:" to "saved.", as
// the window.
TEST(Batch, GivenTheWindowsSelectionWritesTheWindowsBytes) {
    constexpr int depth = 24;
    desktop screen(depth);
    test_support::scratch_dir window_dir;
    const std::string chelsea = samples + "/chelsea.jpg";
    const std::string coffee = samples + "/coffee.jpg";
    test_support::running_program parvolin(program, {"-v", "-a2", "-b50", chelsea, coffee}, screen.options(window_dir));
    // The first picture is awaited before the loop because its selection is changed by the two
    // clicks; the second is awaited inside it and keeps the default.
    screen.wait_for(chelsea, selection_events);
    screen.client.click(30, 20, 1);
    screen.client.click(380, 30, 3);  // 350 across beats (10 x 320) / 200 down
    for (const std::string& picture : {chelsea, coffee}) {
        // The second picture takes the top left region.
        if (picture == coffee) screen.wait_for(coffee, selection_events);
        const Window result = screen.take_selection("Scaled to 320 x 200");
        ASSERT_TRUE(screen.convert());
        screen.client.press_key(return_key);
        ASSERT_TRUE(test_support::wait_until([&] { return !screen.client.window_exists(result); }));
    }
    const auto window_run = parvolin.finish(program_end);
    ASSERT_EQ(window_run.status, 0) << window_run.out;

    test_support::scratch_dir batch_dir;
    std::string batch_reports;
    // Each picture has its own region, so the batch program runs once for each, both times in the
    // same folder. The comparison of the files at the end holds only if the second run adds its
    // picture after the first.
    for (const auto& [region, picture] : {std::pair<std::string, std::string>{"--region=30,20,350", chelsea},
                                          std::pair<std::string, std::string>{"--region=0,0,320", coffee}}) {
        // No display at all: DISPLAY unset; parvolin's own mixes.
        const auto run =
            test_support::run_program(BATCH_PROGRAM, {"-v", "-a2", "-b50", "--mix=average", region, picture},
                                      {batch_dir.path(), {"DISPLAY"}, "", 0});
        ASSERT_EQ(run.status, 0) << run.out;
        // Everything before the first "Image:" is cut off, here and from the window's output,
        // because the opening lines are not part of the comparison. If the text were missing,
        // substr would throw and the test would fail.
        batch_reports += run.out.substr(run.out.find("\nImage: "));
    }
    EXPECT_EQ(batch_reports, window_run.out.substr(window_run.out.find("\nImage: ")));
    // Guards against both programs agreeing on the wrong region: 350 x 200 / 320 is 218 after
    // truncation, so the rows run from 20 to 237.
    EXPECT_NE(batch_reports.find("Selection: 30..379 x 20..237\n"), std::string::npos) << batch_reports;
    EXPECT_EQ(test_support::read_file(batch_dir / "parvolin.vic"),
              test_support::read_file(window_dir / "parvolin.vic"));
    // Two pictures of 24000 bytes each, so two equal but empty or shortened files cannot pass.
    EXPECT_EQ(std::filesystem::file_size(window_dir / "parvolin.vic"), 2u * 24000);
}

}  // namespace
