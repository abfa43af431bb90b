// JPEG decoding, and whole pictures taken from a JPEG file to the screen
// file in the order the program runs the steps.

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "common/unique_file.h"
#include "parvolin/convert/dither.h"
#include "parvolin/convert/match.h"
#include "parvolin/convert/reorder.h"
#include "parvolin/output/screen_file.h"
#include "parvolin/view/picture_decoder.h"
#include "tests/parvolin/jpeg_fixture.h"
#include "tests/parvolin/parvolin_support.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tap_listing.h"

namespace {

using parvolin::rgb;
using parvolin_test::captured_output;
using parvolin_test::configure;
using parvolin_test::decode;
using parvolin_test::decoded;
using parvolin_test::write_jpeg;

const std::string samples = PARVOLIN_SAMPLES;

rgb colour_of(std::uint32_t word) {
    return {static_cast<int>(word >> 16), static_cast<int>((word >> 8) & 0xFF), static_cast<int>(word & 0xFF)};
}

void expect_near(const rgb& actual, const rgb& expected, int tolerance) {
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
}

void expect_view_matches_words(decoded& result) {
    for (std::uint32_t y = 0; y < result.picture.height; ++y) {
        for (std::uint32_t x = 0; x < result.picture.width; ++x) {
            std::uint32_t word;
            std::memcpy(&word, result.view.pixel(static_cast<int>(x), static_cast<int>(y)), 4);
            ASSERT_EQ(word, result.picture.pixels[y * result.picture.width + x]) << x << ", " << y;
        }
    }
}

TEST(PictureDecoder, ColourPictureGivesWordsAndDisplayCopy) {
    test_support::scratch_dir dir;
    const rgb quadrants[4] = {{200, 30, 40}, {20, 180, 60}, {10, 20, 230}, {250, 250, 250}};
    write_jpeg(dir / "colour.jpg", 48, 32, 3, JCS_RGB, [&](int x, int y, int k) {
        const rgb& c = quadrants[(y >= 16) * 2 + (x >= 24)];
        return static_cast<std::uint8_t>(k == 0 ? c.red : k == 1 ? c.green : c.blue);
    });
    decoded result = decode(dir / "colour.jpg");
    ASSERT_EQ(result.picture.width, 48u);
    ASSERT_EQ(result.picture.height, 32u);
    EXPECT_EQ(result.components, 3);
    expect_near(colour_of(result.picture.pixels[8 * 48 + 8]), quadrants[0], 6);
    expect_near(colour_of(result.picture.pixels[8 * 48 + 40]), quadrants[1], 6);
    expect_near(colour_of(result.picture.pixels[24 * 48 + 8]), quadrants[2], 6);
    expect_near(colour_of(result.picture.pixels[24 * 48 + 40]), quadrants[3], 6);
    expect_view_matches_words(result);
}

TEST(PictureDecoder, GreyPictureGivesItsSampleToAllThreeComponents) {
    test_support::scratch_dir dir;
    write_jpeg(dir / "grey.jpg", 37, 5, 1, JCS_GRAYSCALE,
               [](int x, int, int) { return static_cast<std::uint8_t>(x * 7); });
    decoded result = decode(dir / "grey.jpg");
    EXPECT_EQ(result.components, 1);
    for (std::uint32_t y = 0; y < 5; ++y) {
        for (std::uint32_t x = 0; x < 37; ++x) {
            const rgb colour = colour_of(result.picture.pixels[y * 37 + x]);
            ASSERT_EQ(colour.green, colour.red) << x;
            ASSERT_EQ(colour.blue, colour.red) << x;
            ASSERT_NEAR(colour.red, static_cast<int>(x) * 7, 6) << x;
        }
    }
    expect_view_matches_words(result);
}

TEST(PictureDecoder, FourComponentPictureGivesItsFirstThreeSamples) {
    test_support::scratch_dir dir;
    const int samples_of[4] = {200, 100, 50, 30};
    write_jpeg(dir / "cmyk.jpg", 16, 16, 4, JCS_CMYK, [&](int, int, int k) { return static_cast<std::uint8_t>(samples_of[k]); });
    decoded result = decode(dir / "cmyk.jpg");
    EXPECT_EQ(result.components, 4);
    expect_near(colour_of(result.picture.pixels[5 * 16 + 5]), {200, 100, 50}, 4);
}

TEST(PictureDecoder, UndecodableDataFailsThroughTheErrorPath) {
    test_support::scratch_dir dir;
    test_support::write_file(dir / "text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    try {
        decode(dir / "text.jpg");
        ADD_FAILURE() << "no error";
    } catch (const parvolin::fatal_error& error) {
        EXPECT_TRUE(error.reported);
        EXPECT_NE(error.message.find("Not a JPEG file"), std::string::npos) << error.message;
    }
    test_support::write_file(dir / "empty.jpg", {});
    EXPECT_THROW(decode(dir / "empty.jpg"), parvolin::fatal_error);
}

TEST(PictureDecoder, ATruncatedPictureOnlyWarns) {
    test_support::scratch_dir dir;
    write_jpeg(dir / "whole.jpg", 64, 64, 3, JCS_RGB, [](int x, int y, int k) { return static_cast<std::uint8_t>(x * 3 + y * k); });
    auto bytes = test_support::read_file(dir / "whole.jpg");
    bytes.resize(bytes.size() / 2);
    test_support::write_file(dir / "half.jpg", bytes);
    const decoded result = decode(dir / "half.jpg");
    EXPECT_EQ(result.picture.width, 64u);
}

TEST(PictureDecoder, RefusesBuffersOfAnotherSize) {
    test_support::scratch_dir dir;
    write_jpeg(dir / "small.jpg", 8, 8, 3, JCS_RGB, [](int, int, int) { return std::uint8_t{9}; });
    common::unique_file file = common::open_file((dir / "small.jpg").c_str(), "rb");
    parvolin::picture_decoder decoder(file.get());
    parvolin::source_picture picture(8, 7);
    parvolin::display_buffer view(8, 8, parvolin::rgb888_format);
    EXPECT_THROW(decoder.load_picture(picture, view), std::invalid_argument);
}

// The steps of one picture, in the program's order, from a decoded picture
// to the bytes appended to the output file.
struct converted_picture {
    std::string printed;
    std::unique_ptr<parvolin::work_raster> scaled = std::make_unique<parvolin::work_raster>();
    parvolin_test::tables state;
};

converted_picture convert(const parvolin::settings& config, const decoded& source, parvolin::selection region,
                          std::FILE* output_file) {
    converted_picture result;
    captured_output out;
    parvolin::display_buffer scaled_view(config.width, config.height, parvolin::rgb888_format);
    parvolin::scale_selection(config, source.picture, region, *result.state.raster, *result.state.cells,
                              scaled_view, out.stream());
    *result.scaled = *result.state.raster;
    parvolin::match_picture(config, *result.state.raster, *result.state.cells, result.state.work, scaled_view, {},
                            out.stream());
    parvolin::dither_picture(config, *result.state.raster, *result.state.cells, result.state.work, scaled_view);
    if (config.fixed_count == 0) parvolin::reorder_vram(config, *result.state.cells, result.state.work);
    parvolin::write_screens(config, parvolin::prepare_tape_header(config), *result.state.cells, output_file,
                            out.stream());
    result.printed = out.text();
    return result;
}

// What the eye sees, averaged over blocks of 8 x 8 pixels, against the
// scaled picture: dithering moves error around but keeps local averages.
double mean_block_difference(const parvolin::settings& config, const converted_picture& result) {
    double total = 0;
    int blocks = 0;
    for (int by = 0; by < config.height; by += 8) {
        for (int bx = 0; bx < config.width; bx += 8) {
            long seen[3] = {}, wanted[3] = {};
            for (int y = by; y < by + 8; ++y) {
                const auto& source = result.state.cells->at(y / config.attr_height, bx / 8);
                parvolin::colour_work work;
                parvolin::load_cell_colours(config, source, work);
                parvolin::mix_colours(work);
                for (int x = bx; x < bx + 8; ++x) {
                    const auto line = static_cast<std::size_t>(y % config.attr_height);
                    const int bit = 7 - x % 8;
                    const int mix = 2 * ((source.bitmap[0][line] >> bit) & 1) + ((source.bitmap[1][line] >> bit) & 1);
                    const rgb& blend = work.mixes[static_cast<std::size_t>(mix)];
                    const rgb& scaled = result.scaled->at(x, y);
                    seen[0] += blend.red, seen[1] += blend.green, seen[2] += blend.blue;
                    wanted[0] += scaled.red, wanted[1] += scaled.green, wanted[2] += scaled.blue;
                }
            }
            for (int k = 0; k < 3; ++k) total += std::abs(seen[k] - wanted[k]) / 64.0;
            blocks += 3;
        }
    }
    return total / blocks;
}

TEST(Pipeline, PhotoBecomesTwoScreensThatAReaderLoadsIntoDisplayMemory) {
    test_support::scratch_dir dir;
    const decoded photo = decode(samples + "/chelsea.jpg");
    ASSERT_EQ(photo.picture.width, 451u);
    ASSERT_EQ(photo.picture.height, 300u);
    const auto config = configure({"-o" + (dir / "chelsea.tap").string(), "chelsea.jpg"});
    auto file = parvolin::open_output_file(config);
    const converted_picture result = convert(config, photo, {20, 0, 400}, file.get());
    ASSERT_TRUE(common::close_checked(file));
    EXPECT_EQ(result.printed, "Selection: 20..419 x 0..299\nScaling: 64% to 256 x 192\nMapped, saved.\n");
    EXPECT_LT(mean_block_difference(config, result), 8.0);

    const auto listing = test_support::list_tap(dir / "chelsea.tap");
    ASSERT_EQ(listing.status, 0) << listing.text;
    EXPECT_EQ(listing.blocks, 4);
    EXPECT_EQ(listing.checksums_passed, 4) << listing.text;
    EXPECT_EQ(listing.checksums_failed, 0);
    ASSERT_EQ(listing.code_files.size(), 2u) << listing.text;
    for (const std::string& line : listing.code_files) {
        EXPECT_NE(line.find("SCREEN$  16384, 6912"), std::string::npos) << line;
    }
    const auto bytes = test_support::read_file(dir / "chelsea.tap");
    ASSERT_EQ(bytes.size(), 13874u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 24, bytes.begin() + 24 + 6912),
              parvolin::screen_bytes(config, *result.state.cells, 1));
}

TEST(Pipeline, GreyPictureWithBrightPerCellAndThinCells) {
    test_support::scratch_dir dir;
    write_jpeg(dir / "ramp.jpg", 320, 240, 1, JCS_GRAYSCALE,
               [](int x, int y, int) { return static_cast<std::uint8_t>((x * 255 / 319 + y / 4) % 256); });
    const decoded ramp = decode(dir / "ramp.jpg");
    const auto config = configure({"-a2", "-b50", "-o" + (dir / "ramp.tap").string(), "ramp.jpg"});
    auto file = parvolin::open_output_file(config);
    const converted_picture result = convert(config, ramp, {0, 0, 320}, file.get());
    ASSERT_TRUE(common::close_checked(file));
    EXPECT_LT(mean_block_difference(config, result), 8.0);
    const auto listing = test_support::list_tap(dir / "ramp.tap");
    EXPECT_EQ(listing.checksums_passed, 4) << listing.text;
    EXPECT_EQ(test_support::read_file(dir / "ramp.tap").size(), 2u * (6169 + 3072));
}

}  // namespace
