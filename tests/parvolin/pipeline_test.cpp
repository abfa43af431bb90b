// JPEG decoding, and the road of whole pictures from a JPEG file to the
// screen file as both programs take it.

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "common/unique_file.h"
#include "parvolin/output/screen_file.h"
#include "parvolin/picture/picture_decoder.h"
#include "parvolin/picture/picture_sequence.h"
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

// Follows pictures from JPEG data to the finished screen file. The first tests decode small
// generated JPEGs and look at pixel words, errors and warnings. The later ones build a run, which
// joins a command line, a converter and a picture sequence, and send loaded pictures through it
// with a front end that answers with a fixed region. They then compare the outcome, the printed
// report and the written bytes, and for whole pictures also how close the mixed screens come to
// the scaled picture.
const std::string samples = PARVOLIN_SAMPLES;

// The word is laid out as 0xRRGGBB: 0xC81E28 gives 200, 30, 40. Red isn't masked, so anything in
// the top byte would show up as a red above 255.
rgb colour_of(std::uint32_t word) {
    return {static_cast<int>(word >> 16), static_cast<int>((word >> 8) & 0xFF), static_cast<int>(word & 0xFF)};
}

// JPEG is lossy, so decoded components are compared within a tolerance.
void expect_near(const rgb& actual, const rgb& expected, int tolerance) {
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
}

TEST(PictureDecoder, ColourPictureGivesWordsAndDisplayCopy) {
    test_support::scratch_dir dir;
    const rgb quadrants[4] = {{200, 30, 40}, {20, 180, 60}, {10, 20, 230}, {250, 250, 250}};
    write_jpeg(dir / "colour.jpg", 48, 32, 3, JCS_RGB, [&](int x, int y, int k) {
        // The two comparisons form an index from 0 to 3: x = 40, y = 8 gives 1, the upper right
        // quadrant.
        const rgb& c = quadrants[(y >= 16) * 2 + (x >= 24)];
        return static_cast<std::uint8_t>(k == 0 ? c.red : k == 1 ? c.green : c.blue);
    });
    decoded result = decode(dir / "colour.jpg");
    ASSERT_EQ(result.picture.width, 48u);
    ASSERT_EQ(result.picture.height, 32u);
    EXPECT_EQ(result.components, 3);
    // The sample points keep at least 8 pixels from the borders between quadrants, where the lossy
    // coding blurs the colours.
    expect_near(colour_of(result.picture.pixels[8 * 48 + 8]), quadrants[0], 6);
    expect_near(colour_of(result.picture.pixels[8 * 48 + 40]), quadrants[1], 6);
    expect_near(colour_of(result.picture.pixels[24 * 48 + 8]), quadrants[2], 6);
    expect_near(colour_of(result.picture.pixels[24 * 48 + 40]), quadrants[3], 6);
}

TEST(PictureDecoder, GreyPictureGivesItsSampleToAllThreeComponents) {
    test_support::scratch_dir dir;
    // Neither 37 nor 5 is a multiple of 8, so the padding of the JPEG blocks must not get into the
    // picture. The largest sample, 36 * 7 = 252, still fits a byte.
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
}

TEST(PictureDecoder, FourComponentPictureGivesItsFirstThreeSamples) {
    test_support::scratch_dir dir;
    const int samples_of[4] = {200, 100, 50, 30};
    write_jpeg(dir / "cmyk.jpg", 16, 16, 4, JCS_CMYK,
               [&](int, int, int k) { return static_cast<std::uint8_t>(samples_of[k]); });
    decoded result = decode(dir / "cmyk.jpg");
    EXPECT_EQ(result.components, 4);
    // The first three samples are taken as red, green and blue as they are; the fourth, 30, has no
    // influence.
    expect_near(colour_of(result.picture.pixels[5 * 16 + 5]), {200, 100, 50}, 4);
}

TEST(PictureDecoder, UndecodableDataFailsWithTheLibrarysMessage) {
    test_support::scratch_dir dir;
    test_support::write_file(dir / "text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    common::unique_file file = common::open_file((dir / "text.jpg").c_str(), "rb");
    // The decoder gets a plain pointer while file keeps ownership, so file has to stay open as
    // long as the decoder reads.
    parvolin::picture_decoder decoder(file.get());
    const common::result<void> header = decoder.read_header();
    // Bad data comes back as a failed result, not as an exception; the error text is read only
    // once the failure is certain.
    ASSERT_FALSE(header.ok());
    EXPECT_NE(header.error().find("Not a JPEG file"), std::string::npos) << header.error();
    test_support::write_file(dir / "empty.jpg", {});
    // The decode helper turns a failure into a runtime_error.
    EXPECT_THROW(decode(dir / "empty.jpg"), std::runtime_error);
}

TEST(PictureDecoder, ATruncatedPictureOnlyWarns) {
    test_support::scratch_dir dir;
    write_jpeg(dir / "whole.jpg", 64, 64, 3, JCS_RGB,
               [](int x, int y, int k) { return static_cast<std::uint8_t>(x * 3 + y * k); });
    auto bytes = test_support::read_file(dir / "whole.jpg");
    // The header stands at the front, so half of the file still gives the size while part of the
    // image data is gone.
    bytes.resize(bytes.size() / 2);
    test_support::write_file(dir / "half.jpg", bytes);
    // The helper throws on failure, as the empty file above shows, so returning at all means the
    // damage was tolerated.
    const decoded result = decode(dir / "half.jpg");
    EXPECT_EQ(result.picture.width, 64u);
}

TEST(PictureDecoder, RefusesBuffersOfAnotherSize) {
    test_support::scratch_dir dir;
    write_jpeg(dir / "small.jpg", 8, 8, 3, JCS_RGB, [](int, int, int) { return std::uint8_t{9}; });
    common::unique_file file = common::open_file((dir / "small.jpg").c_str(), "rb");
    parvolin::picture_decoder decoder(file.get());
    ASSERT_TRUE(decoder.read_header().ok());
    // One row short of the 8 x 8 picture. A wrong buffer is a mistake of the caller and is thrown,
    // unlike bad data, which is returned.
    parvolin::source_picture picture(8, 7);
    EXPECT_THROW(static_cast<void>(decoder.load_picture(picture)), std::invalid_argument);
}

// A front end that takes a fixed region and converts at once.
struct fixed_region : parvolin::picture_front_end {
    // An empty region makes the front end refuse the picture.
    explicit fixed_region(std::optional<parvolin::selection> chosen) : region(chosen) {}
    std::optional<parvolin::selection> choose_region(const std::string& name,
                                                     const parvolin::source_picture& picture) override {
        // Recorded so that a test can tell whether a region was asked for: the name stays empty
        // when it wasn't.
        chosen_for = name;
        picture_size = {picture.width, picture.height};
        return region;
    }
    void convert(parvolin::converter& conversion, parvolin::conversion_observer& observer) override {
        conversion.convert(observer);
    }
    void saved(const std::string& name, const parvolin::converter&) override { saved_name = name; }

    std::optional<parvolin::selection> region;
    std::string chosen_for;
    std::pair<std::uint32_t, std::uint32_t> picture_size;
    std::string saved_name;
};

// The run's pieces around one sequence: the converter and the report
// caught in memory.
struct run {
    // Members are built in the order of their declaration, not of this list: line before the
    // config that refers into it, and conversion and out before the sequence that takes them.
    explicit run(const std::vector<std::string>& switches, std::FILE* output)
        : line(parvolin_test::read_line(switches)),
          config(line.request),
          conversion(config),
          sequence(line, conversion, output, out.stream()) {}

    parvolin::picture_outcome convert(const std::string& picture, std::optional<parvolin::selection> region) {
        // The front end ends with this call and its records with it; tests that look at them call
        // sequence.run themselves.
        fixed_region front_end(region);
        parvolin::loaded_picture loaded = parvolin::load_picture(picture);
        return sequence.run(loaded, front_end);
    }

    parvolin::command_line line;
    const parvolin::conversion_request& config;
    parvolin::converter conversion;
    captured_output out;
    parvolin::picture_sequence sequence;
};

// The scaled picture and the cells of a conversion, for looking at what
// the eye sees.
struct converted_picture {
    std::unique_ptr<parvolin::work_raster> scaled = std::make_unique<parvolin::work_raster>();
    parvolin_test::tables state;
};

// Call it after the picture has been converted, with the same picture and region, because the
// cells come from the converter as it stands.
converted_picture converted_by(const run& r, const std::string& picture, parvolin::selection region) {
    converted_picture result;
    const decoded source = decode(picture);
    parvolin::rgb_picture view(r.config.width(), r.config.height());
    // The scaling is done once more to get the raster. The cells it is given are then replaced by
    // the converter's finished ones, and view is only there for the call.
    parvolin::scale_selection(r.config, source.picture, region, *result.scaled, *result.state.cells, view);
    *result.state.cells = r.conversion.cells();
    return result;
}

// What the eye sees, averaged over blocks of 8 x 8 pixels, against the
// scaled picture: dithering moves error around but keeps local averages.
double mean_block_difference(const parvolin::conversion_request& config, const converted_picture& result) {
    double total = 0;
    int blocks = 0;
    for (int by = 0; by < config.height(); by += 8) {
        for (int bx = 0; bx < config.width(); bx += 8) {
            double seen[3] = {}, wanted[3] = {};
            for (int y = by; y < by + 8; ++y) {
                const auto& source = result.state.cells->at(y / config.cell_height, bx / 8);
                // Loaded for each line, since a block of 8 lines can span several cells: four when
                // cells are 2 lines high.
                parvolin::colour_work work;
                parvolin::load_cell_colours(config, source, work);
                parvolin::mix_colours(work, config.mix);
                for (int x = bx; x < bx + 8; ++x) {
                    const auto line = static_cast<std::size_t>(y % config.cell_height);
                    // The leftmost pixel is the highest bit, so x % 8 = 0 reads bit 7.
                    const int bit = 7 - x % 8;
                    // Screen 0 counts 2 and screen 1 counts 1: a pixel set only in screen 0 uses
                    // mix 2, one set in both uses mix 3.
                    const int mix = 2 * ((source.bitmap[0][line] >> bit) & 1) + ((source.bitmap[1][line] >> bit) & 1);
                    const rgb& blend = work.mixes[static_cast<std::size_t>(mix)];
                    const rgb& scaled = result.scaled->at(x, y);
                    seen[0] += blend.red, seen[1] += blend.green, seen[2] += blend.blue;
                    wanted[0] += scaled.red, wanted[1] += scaled.green, wanted[2] += scaled.blue;
                }
            }
            // The sums are compared, not the single pixels, so opposite errors within a block
            // cancel. With 32 pixels at 255 and 32 at 0 against an even 127, this is |8160 - 8128|
            // / 64 = 0.5.
            for (int k = 0; k < 3; ++k) total += std::abs(seen[k] - wanted[k]) / 64.0;
            // Each block counts once per colour component, so the result is a mean difference per
            // component on the 0 to 255 scale.
            blocks += 3;
        }
    }
    return total / blocks;
}

TEST(Pipeline, PhotoBecomesTwoScreensThatAReaderLoadsIntoDisplayMemory) {
    test_support::scratch_dir dir;
    const std::string photo = samples + "/chelsea.jpg";
    auto file = common::open_file((dir / "chelsea.tap").c_str(), "ab");
    run r({"chelsea.jpg"}, file.get());
    // A width of 400 at the screen's 4:3 shape takes 300 lines, the full height of the photo, and
    // 256 / 400 gives the 64% in the report.
    EXPECT_EQ(r.convert(photo, parvolin::selection{20, 0, 400}), parvolin::picture_outcome::saved);
    ASSERT_TRUE(common::close_checked(file));
    EXPECT_EQ(r.out.text(), "\nImage: " + photo + "\n" + parvolin_test::settings_report(r.line, 451, 300) +
                                "Selection: 20..419 x 0..299\nScaling: 64% to 256 x 192\n"
                                "Mapped, dithered, ordered, saved.\n");
    EXPECT_LT(mean_block_difference(r.config, converted_by(r, photo, {20, 0, 400})), 8.0);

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
    EXPECT_EQ(bytes, parvolin::encode_screens(r.config.target, r.config.cell_height, r.conversion.cells()));
    // The data starts at byte 24: 21 bytes of header block, then 2 bytes of length and 1 flag
    // byte. The odd screen comes first.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 24, bytes.begin() + 24 + 6912),
              parvolin::screen_bytes(r.config.target, r.config.cell_height, r.conversion.cells(),
                                     parvolin::pair_screen::odd));
}

TEST(Pipeline, GreyPictureWithBrightPerCellAndThinCells) {
    test_support::scratch_dir dir;
    write_jpeg(dir / "ramp.jpg", 320, 240, 1, JCS_GRAYSCALE,
               [](int x, int y, int) { return static_cast<std::uint8_t>((x * 255 / 319 + y / 4) % 256); });
    auto file = common::open_file((dir / "ramp.tap").c_str(), "ab");
    run r({"-a2", "-b50", "ramp.jpg"}, file.get());
    EXPECT_EQ(r.convert((dir / "ramp.jpg").string(), parvolin::selection{0, 0, 320}), parvolin::picture_outcome::saved);
    ASSERT_TRUE(common::close_checked(file));
    EXPECT_LT(mean_block_difference(r.config, converted_by(r, (dir / "ramp.jpg").string(), {0, 0, 320})), 8.0);
    const auto listing = test_support::list_tap(dir / "ramp.tap");
    EXPECT_EQ(listing.checksums_passed, 4) << listing.text;
    // Each screen has 6144 bitmap bytes with 25 bytes of tape framing, which is 6169, and 32 * 96
    // = 3072 attributes for cells 2 lines high.
    EXPECT_EQ(test_support::read_file(dir / "ramp.tap").size(), 2u * (6169 + 3072));
}

// What the sequence makes of pictures that go wrong, and what it tells
// the front end; nothing is written for a picture that is not converted.
TEST(Sequence, OutcomesAndReportOfPicturesThatCannotBeConverted) {
    test_support::scratch_dir dir;
    write_jpeg(dir / "good.jpg", 300, 200, 3, JCS_RGB,
               [](int x, int y, int k) { return static_cast<std::uint8_t>(x + y * k); });
    test_support::write_file(dir / "text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    auto whole = test_support::read_file(dir / "good.jpg");
    // Cuts off the last third, so the header survives and the image data ends early.
    whole.resize(whole.size() * 2 / 3);
    test_support::write_file(dir / "cut.jpg", whole);
    auto file = common::open_file((dir / "out.tap").c_str(), "ab");
    run r({"a.jpg"}, file.get());
    const std::string report = parvolin_test::settings_report(r.line, 300, 200);

    EXPECT_EQ(r.convert((dir / "missing.jpg").string(), parvolin::selection{0, 0, 256}),
              parvolin::picture_outcome::not_opened);
    EXPECT_EQ(r.out.text(), "\nCannot open image: " + (dir / "missing.jpg").string() + "\n");

    captured_output& out = r.out;
    // The printed text keeps growing over the test; the length so far lets each check look only at
    // what its own picture added.
    std::size_t seen = out.text().size();
    parvolin::loaded_picture text = parvolin::load_picture((dir / "text.jpg").string());
    // It would accept a region, so an empty chosen_for afterwards shows that it was never asked.
    fixed_region untouched(parvolin::selection{0, 0, 256});
    EXPECT_EQ(r.sequence.run(text, untouched), parvolin::picture_outcome::undecodable);
    // The sequence prints only the image name; the reason stays in the loaded picture for the
    // caller to read.
    ASSERT_FALSE(text.decoding.ok());
    EXPECT_NE(text.decoding.error().find("Not a JPEG file"), std::string::npos) << text.decoding.error();
    EXPECT_EQ(out.text().substr(seen), "\nImage: " + (dir / "text.jpg").string() + "\n");
    EXPECT_EQ(untouched.chosen_for, "") << "no region is asked for";

    // The front end may refuse the region once it knows the picture.
    seen = out.text().size();
    fixed_region refusing(std::nullopt);
    parvolin::loaded_picture good = parvolin::load_picture((dir / "good.jpg").string());
    EXPECT_EQ(r.sequence.run(good, refusing), parvolin::picture_outcome::refused);
    EXPECT_EQ(refusing.chosen_for, (dir / "good.jpg").string());
    EXPECT_EQ(refusing.picture_size, std::make_pair(300u, 200u));
    // The settings report comes before the question for a region, and a refusal adds nothing after
    // it.
    EXPECT_EQ(out.text().substr(seen), "\nImage: " + (dir / "good.jpg").string() + "\n" + report);

    // Damage the library recovers from only warns; the picture converts.
    seen = out.text().size();
    fixed_region converting(parvolin::selection{0, 0, 256});
    parvolin::loaded_picture cut = parvolin::load_picture((dir / "cut.jpg").string());
    EXPECT_TRUE(cut.decoding.ok()) << cut.decoding.error();
    EXPECT_EQ(cut.data_warnings.size(), 1u);
    EXPECT_EQ(r.sequence.run(cut, converting), parvolin::picture_outcome::saved);
    EXPECT_EQ(converting.saved_name, (dir / "cut.jpg").string());
    ASSERT_TRUE(common::close_checked(file));
    // The file was opened for appending and holds exactly one picture, so the three pictures
    // before this one left no bytes in it.
    EXPECT_EQ(test_support::read_file(dir / "out.tap"),
              parvolin::encode_screens(r.config.target, r.config.cell_height, r.conversion.cells()));
}

}  // namespace
