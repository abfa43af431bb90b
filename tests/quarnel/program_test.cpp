// quarnel run as a user runs it: PNG frames in a scratch folder, the program
// started there, its output and both stream files read back.

#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <thread>

#include "common/png_writer.h"
#include "tape/tape.h"
#include "tests/parvolin/jpeg_fixture.h"
#include "tests/support/png_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tap_listing.h"

namespace {

using test_support::scratch_dir;

// One frame in stream.bin, as the tests below take it apart: 768 attribute bytes, the frame's file
// name from byte 768 padded with zeros up to byte 1024, then 1536 sample bytes. 768 + 256 + 1536 =
// 2560. The offsets 768 and 1024 in the checks come from this layout.
constexpr std::size_t bin_record = 2560;
// One frame in stream.tap is a pair of tape blocks. The header block takes 21 bytes: 2 of length,
// 1 flag, 17 of header and 1 checksum. The data block takes 2 + 1 + 2304 + 1 = 2308, where 2304 is
// 1536 sample bytes and 768 attributes. 21 + 2308 = 2329, and the data bytes start at 21 + 2 + 1 =
// 24.
constexpr std::size_t tap_record = 2329;

// One pixel's colour, 8 bits a channel, in the order in which the RGB frames store it.
struct rgb {
    std::uint8_t r, g, b;
};
using picture = std::function<rgb(std::uint32_t x, std::uint32_t y)>;

// Eight digits is the least width, not the greatest: 3 gives 00000003.png, while 2147483647 keeps
// its ten digits. The longest 64-bit number, with its sign, is 20 characters, so name and
// extension fit the buffer.
std::string frame_name(std::int64_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "%08lld.png", static_cast<long long>(number));
    return name;
}

// Writes the frame under the name the program looks for. The function returns void because
// ASSERT_TRUE needs that. A failed write ends only this helper and marks the test as failed; the
// caller goes on.
void write_frame(const scratch_dir& dir, std::int64_t number, const common::png_layout& layout,
                 const std::vector<std::uint8_t>& pixels) {
    const common::result<void> written = common::write_png((dir / frame_name(number)).string(), layout, pixels);
    ASSERT_TRUE(written.ok()) << written.error();
}

// Lays the picture out row by row from the top, three bytes a pixel and no padding between rows,
// by asking colour_at for each pixel.
std::vector<std::uint8_t> rgb_pixels(std::uint32_t w, std::uint32_t h, const picture& colour_at) {
    std::vector<std::uint8_t> pixels;
    // The width is widened first, so that the product is not worked out in 32 bits.
    pixels.reserve(std::size_t{w} * h * 3);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const rgb c = colour_at(x, y);
            pixels.insert(pixels.end(), {c.r, c.g, c.b});
        }
    }
    return pixels;
}

// Sets only the size and leaves the rest of the layout at its defaults, which the program reports
// as "8-bit RGB" in the lines the tests expect.
void write_rgb_frame(const scratch_dir& dir, std::int64_t number, std::uint32_t w, std::uint32_t h,
                     const picture& colour_at) {
    common::png_layout layout;
    layout.width = w;
    layout.height = h;
    write_frame(dir, number, layout, rgb_pixels(w, h, colour_at));
}

// The colour is captured by value because the returned function is called after this one has
// ended.
picture flat(rgb c) {
    return [c](std::uint32_t, std::uint32_t) { return c; };
}

// A picture with detail everywhere, so that every sample and attribute matters.
rgb texture(std::uint32_t x, std::uint32_t y) {
    // Each channel wraps at a byte: at x = 64, y = 0 red is 256 and becomes 0, and at y = 52 blue
    // is 255 - 260 and becomes 251. The colour depends on nothing but the position, so a frame
    // written again elsewhere has the same pixels, which expect_exactly_the_frames_before relies
    // on.
    return {static_cast<std::uint8_t>(x * 4 + y), static_cast<std::uint8_t>((x * y) % 251),
            static_cast<std::uint8_t>(255 - y * 5)};
}

// Starts the program inside the scratch folder, because it finds its frames and creates its stream
// files by bare name in the current folder. A test may pass several runs through the same folder;
// the later ones then append.
test_support::run_result run_quarnel(const scratch_dir& dir, const std::vector<std::string>& args,
                                     const std::vector<std::string>& environment = {}) {
    test_support::run_options options;
    options.cwd = dir.path();
    options.environment = environment;
    return test_support::run_program(QUARNEL_PROGRAM, args, options);
}

std::vector<std::uint8_t> stream_bin(const scratch_dir& dir) { return test_support::read_file(dir / "stream.bin"); }
std::vector<std::uint8_t> stream_tap(const scratch_dir& dir) { return test_support::read_file(dir / "stream.tap"); }

// --- command line ---------------------------------------------------------------

TEST(QuarnelProgram, TooFewArgumentsPrintTheUsageAndCreateNothing) {
    // The text is compared to the letter, tabs included. The program's own path comes in front of
    // it and the error line after it, all on standard output.
    const std::string usage =
        "first last [equ|- [frm|- [shr|- [col|- avg|- [y-size]]]]]\n"
        "first\tnumber, the first xxxxxxxx.png to process\n"
        "last\tnumber, the last xxxxxxxx.png to process\n"
        "equ\tswitch, turn on luminance equalisation\n"
        "frm\tswitch, turn on interframe error-correcting bias\n"
        "shr\tnumber, set the range-shrink ceiling\n"
        "col\tswitch, turn on RGB separate qualisation\n"
        "avg\tswitch, turn on interframe error-correcting attributsmooth\n"
        "y-size\tnumber, the real y-size, taken from image";
    // Pins the expected text itself, so that a slip in these joined pieces shows here and not as a
    // difference in the program's output.
    ASSERT_EQ(usage.size(), 445u);
    // No argument and one argument are both too few, since the first and the last frame number are
    // required.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"1"}}) {
        scratch_dir dir;
        const auto run = run_quarnel(dir, args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, std::string("Usage: ") + QUARNEL_PROGRAM + " " + usage + "\nERROR: Not enough arguments\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "stream.bin"));
    }
}

// A first number above the last is a valid range of no frames: status 0 and no output. Unlike the
// run with too few arguments, this one gets as far as creating both files.
TEST(QuarnelProgram, AnEmptyRangeOnlyCreatesTheFiles) {
    scratch_dir dir;
    const auto run = run_quarnel(dir, {"5", "4"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(stream_bin(dir).empty());
    EXPECT_TRUE(stream_tap(dir).empty());
}

// --- whole frames -----------------------------------------------------------------

TEST(QuarnelProgram, FlatFramesGiveKnownAttributesAndSamples) {
    // A flat picture gives the same attribute in every cell and the same byte for all samples, so
    // one value of each describes the whole record.
    struct row {
        const char* name;
        rgb colour;
        std::uint8_t attribute;
        std::uint8_t sample_byte;
    };
    // An attribute holds the ink in its low three bits, the paper in the next three and the bright
    // bit at 0x40. So 0x56 is bright, paper 2 (red) and ink 6 (yellow), and 0x42 is bright, paper
    // 0 (black) and ink 2 (red).
    const row rows[] = {
        {"black", {0, 0, 0}, 0x42, 0x00},
        {"white", {255, 255, 255}, 0x77, 0xFF},  // stretched to 246
        {"orange", {200, 100, 50}, 0x56, 0x55},  // stretched to 80
        {"grey", {200, 200, 200}, 0x56, 0xDD},   // red paper, yellow ink, 212
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        scratch_dir dir;
        write_rgb_frame(dir, 1, 320, 240, flat(r.colour));
        const auto run = run_quarnel(dir, {"1", "1"});
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out, "Image 320x240, 8-bit RGB, used 320x240, shrink 64, (00000001.png).\n");

        const auto bin = stream_bin(dir);
        ASSERT_EQ(bin.size(), bin_record);
        for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(bin[i], r.attribute) << i;
        // Building the string stops at the first zero byte, so this also proves that the name is
        // terminated right after its 12 characters.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bin[768])), "00000001.png");
        // The rest of the name's field must be zeros up to the samples at byte 1024.
        for (std::size_t i = 768 + 12; i < 1024; ++i) ASSERT_EQ(bin[i], 0) << i;
        for (std::size_t i = 1024; i < bin.size(); ++i) ASSERT_EQ(bin[i], r.sample_byte) << i;

        const auto tap = stream_tap(dir);
        ASSERT_EQ(tap.size(), tap_record);
        // The tape block carries the same bytes in the other order: samples first, from byte 24,
        // then attributes from 24 + 1536 = 1560. The frame's name is not part of this comparison.
        EXPECT_TRUE(std::equal(bin.begin() + 1024, bin.end(), tap.begin() + 24));
        EXPECT_TRUE(std::equal(bin.begin(), bin.begin() + 768, tap.begin() + 1560));
        const auto listing = test_support::list_tap(dir / "stream.tap");
        // Two blocks a frame, the header and the data, each with a checksum of its own.
        EXPECT_EQ(listing.checksums_passed, 2) << listing.text;
        EXPECT_EQ(listing.checksums_failed, 0);
    }
}

TEST(QuarnelProgram, RangesAppendOneRecordPerFrameAcrossRuns) {
    scratch_dir dir;
    for (int n = 3; n <= 5; ++n) write_rgb_frame(dir, n, 64, 48, texture);
    // The first run has every switch on and the second none. The size of a record does not depend
    // on the switches, so both kinds stand in the files at the same spacing.
    ASSERT_EQ(run_quarnel(dir, {"3", "5", "equ", "frm", "40", "col", "avg"}).status, 0);
    const auto second = run_quarnel(dir, {"4", "5"});
    ASSERT_EQ(second.status, 0);
    // Only frames 4 and 5 are printed, without switch words: neither the output nor the settings
    // of the run before carry over.
    EXPECT_EQ(second.out,
              "Image 64x48, 8-bit RGB, used 64x48, shrink 64, (00000004.png).\n"
              "Image 64x48, 8-bit RGB, used 64x48, shrink 64, (00000005.png).\n");

    const auto bin = stream_bin(dir);
    const auto tap = stream_tap(dir);
    ASSERT_EQ(bin.size(), 5 * bin_record);
    ASSERT_EQ(tap.size(), 5 * tap_record);
    // Frames 4 and 5 appear twice. A second run adds records for them and does not replace the
    // earlier ones.
    const char* names[] = {"00000003.png", "00000004.png", "00000005.png", "00000004.png", "00000005.png"};
    for (std::size_t f = 0; f < 5; ++f) {
        const std::uint8_t* record = &bin[f * bin_record];
        const std::uint8_t* block = &tap[f * tap_record];
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 768)), names[f]);
        // Checks each record against the block pair at the same place, which shows that the two
        // files stay in step over both runs.
        EXPECT_TRUE(std::equal(record + 1024, record + bin_record, block + 24)) << "frame " << f;
        EXPECT_TRUE(std::equal(record, record + 768, block + 1560)) << "frame " << f;
    }
    const auto listing = test_support::list_tap(dir / "stream.tap");
    // Five frames of two blocks each.
    EXPECT_EQ(listing.blocks, 10);
    EXPECT_EQ(listing.checksums_passed, 10) << listing.text;
    ASSERT_EQ(listing.code_files.size(), 5u);
    // The tape name is padded to ten characters, hence the three blanks. 2304 is the length of the
    // data, 1536 samples and 768 attributes.
    EXPECT_NE(listing.code_files[0].find("\"Quarnel   \" CODE  32768, 2304"), std::string::npos);
}

TEST(QuarnelProgram, SwitchWordsShowInTheProgressLineInPipelineOrder) {
    scratch_dir dir;
    write_rgb_frame(dir, 1, 1920, 1080, texture);
    // The words are given as equ, frm, col, avg but printed as col, equ, avg, frm. The "-" in the
    // third place skips the shrink ceiling, which stays at 64. Of the 1920 columns, 1080 * 4 / 3 =
    // 1440 are used.
    const auto run = run_quarnel(dir, {"1", "1", "equ", "frm", "-", "col", "avg"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Image 1920x1080, 8-bit RGB, used 1440x1080, shrink 64, col, equ, avg, frm, (00000001.png).\n");
}

TEST(QuarnelProgram, YSizeCutsACentredBand) {
    scratch_dir dir;
    // White inside rows 86..489 and columns 91..628, red around it.
    write_rgb_frame(dir, 1, 720, 576, [](std::uint32_t x, std::uint32_t y) {
        // The white area is exactly the region that a y-size of 404 picks: 404 * 4 / 3 rounds down
        // to 538 columns, the top row is (576 - 404) / 2 = 86 and the left column (720 - 538) / 2
        // = 91. A region placed or sized otherwise would take in red.
        const bool inside = y >= 86 && y < 490 && x >= 91 && x < 629;
        return inside ? rgb{255, 255, 255} : rgb{255, 0, 0};
    });
    const auto run = run_quarnel(dir, {"1", "1", "-", "-", "-", "-", "-", "404"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Image 720x576, 8-bit RGB, used 538x404, shrink 64, (00000001.png).\n");
    const auto bin = stream_bin(dir);
    ASSERT_EQ(bin.size(), bin_record);
    // 0x77 is the attribute of a plain white frame, so one cell tinted by the red surround fails
    // the test.
    for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(bin[i], 0x77) << i;
}

TEST(QuarnelProgram, TheLastFrameNumberMayBeTheTopOfTheRange) {
    scratch_dir dir;
    // 2147483647 is the largest signed 32-bit number. A 32-bit counter stepped past it to end the
    // loop would overflow, so the run has to finish after this frame without needing a next
    // number. The name also has ten digits instead of eight.
    write_rgb_frame(dir, 2147483647, 64, 48, texture);
    const auto run = run_quarnel(dir, {"2147483647", "2147483647"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "Image 64x48, 8-bit RGB, used 64x48, shrink 64, (2147483647.png).\n");
    EXPECT_EQ(stream_bin(dir).size(), bin_record);
}

// --- frames of other PNG types ------------------------------------------------------

struct png_variant {
    // Together with the bit depth this identifies a variant; the name alone does not, as several
    // depths share "grey" and "palette".
    std::string name;
    common::png_layout layout;
    // The image data as the layout stores it: packed bits for small depths, two bytes a channel at
    // 16 bits.
    std::vector<std::uint8_t> pixels;
    // What the progress line says about the format, between the frame's size and "used". Palette
    // frames count as RGB there, and 16-bit ones as 8-bit.
    std::string image_print;
    picture seen;  // the colours a viewer shows for it
};

// Builds one picture in many PNG types. Each variant pairs the stored bytes with a function that
// gives the colours they stand for, so that the test can write the same picture again as plain
// 8-bit RGB and compare the two results.
std::vector<png_variant> variants_of_a_gradient(std::uint32_t w, std::uint32_t h) {
    auto layout = [w, h](int colour_type, unsigned depth) {
        common::png_layout l;
        l.width = w;
        l.height = h;
        l.colour_type = colour_type;
        l.bit_depth = static_cast<int>(depth);
        return l;
    };
    // The gradient wraps within the test's 96x72 frame: the last pixel is 95 * 3 + 71 * 2 = 427,
    // which becomes 171. Small depths then take the remainder by their number of levels, so every
    // level occurs.
    auto level = [](std::uint32_t x, std::uint32_t y) { return static_cast<std::uint8_t>((x * 3 + y * 2) % 256); };
    std::vector<png_variant> variants;

    for (unsigned depth : {1u, 2u, 4u, 8u}) {
        const unsigned levels = 1u << depth;
        common::png_layout l = layout(PNG_COLOR_TYPE_GRAY, depth);
        // Must start as zeros, since the pixels are merged in with |=. Each row starts on a new
        // byte, whatever bits the row before left unused.
        std::vector<std::uint8_t> packed(common::png_row_bytes(l) * h, 0);
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                const unsigned v = level(x, y) % levels;
                const std::size_t bit = std::size_t{x} * depth;
                // The leftmost pixel goes into the highest bits of a byte. At depth 2, x = 0 is
                // shifted by 8 - 2 - 0 = 6 and x = 3, whose bit is 6, by 8 - 2 - 6 = 0.
                packed[y * common::png_row_bytes(l) + bit / 8] |= static_cast<std::uint8_t>(v << (8 - depth - bit % 8));
            }
        }
        variants.push_back(
            {"grey", l, packed, std::to_string(depth) + "-bit nonRGB", [=](std::uint32_t x, std::uint32_t y) {
                 // Spreads the levels over 0 to 255. The factor is 255, 85, 17 or 1 for depths 1,
                 // 2, 4 and 8, a whole number each time; at depth 2, level 2 becomes 170. The
                 // captures are by value because the function outlives this pass of the loop.
                 const auto v = static_cast<std::uint8_t>(level(x, y) % levels * (255 / (levels - 1)));
                 return rgb{v, v, v};
             }});
    }
    {
        common::png_layout l = layout(PNG_COLOR_TYPE_GRAY, 16);
        std::vector<std::uint8_t> pixels;
        // PNG stores 16-bit samples with the high byte first. The low byte 0x9C is more than half
        // a step, so a reader that rounded instead of dropping it would come out one level higher
        // than the picture expected here.
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) pixels.insert(pixels.end(), {level(x, y), 0x9C});
        variants.push_back({"grey 16-bit", l, pixels, "8-bit nonRGB", [=](std::uint32_t x, std::uint32_t y) {
                                return rgb{level(x, y), level(x, y), level(x, y)};
                            }});
    }
    {
        common::png_layout l = layout(PNG_COLOR_TYPE_GRAY_ALPHA, 8);
        std::vector<std::uint8_t> pixels;
        // The alpha runs with the column, from fully transparent at x = 0. The expected colours
        // ignore it, so blending with a background would show as a difference.
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x)
                pixels.insert(pixels.end(), {level(x, y), static_cast<std::uint8_t>(x)});
        variants.push_back({"grey with alpha", l, pixels, "8-bit nonRGB", [=](std::uint32_t x, std::uint32_t y) {
                                return rgb{level(x, y), level(x, y), level(x, y)};
                            }});
    }
    for (unsigned depth : {1u, 2u, 4u, 8u}) {
        common::png_layout l = layout(PNG_COLOR_TYPE_PALETTE, depth);
        const unsigned entries = 1u << depth;
        // The channels wrap at a byte: entry 7 is (259, 178, 49), stored as (3, 178, 49). The
        // entries follow no brightness order, so an index mistaken for a grey level gives another
        // picture.
        for (unsigned i = 0; i < entries; ++i) {
            l.palette.push_back({static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i * 11),
                                 static_cast<std::uint8_t>(i * i)});
        }
        std::vector<std::uint8_t> packed(common::png_row_bytes(l) * h, 0);
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::size_t bit = std::size_t{x} * depth;
                // The same packing as for grey, with palette indexes in place of levels. The
                // remainder keeps every index inside the palette.
                packed[y * common::png_row_bytes(l) + bit / 8] |=
                    static_cast<std::uint8_t>((level(x, y) % entries) << (8 - depth - bit % 8));
            }
        }
        // A copy for the colour function to keep, since the layout is gone when this pass of the
        // loop ends.
        const auto palette = l.palette;
        variants.push_back(
            {"palette", l, packed, std::to_string(depth) + "-bit RGB", [=](std::uint32_t x, std::uint32_t y) {
                 const auto& c = palette[level(x, y) % entries];
                 return rgb{c[0], c[1], c[2]};
             }});
    }
    {
        common::png_layout l = layout(PNG_COLOR_TYPE_RGB, 16);
        std::vector<std::uint8_t> pixels;
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                const rgb c = texture(x, y);
                // High byte first in each channel. The low bytes 0xFF, 0x01 and 0x80 differ, so
                // that taking the wrong byte, or rounding by it, changes at least one channel.
                pixels.insert(pixels.end(), {c.r, 0xFF, c.g, 0x01, c.b, 0x80});
            }
        }
        variants.push_back({"rgb 16-bit", l, pixels, "8-bit RGB", texture});
    }
    {
        common::png_layout l = layout(PNG_COLOR_TYPE_RGB_ALPHA, 8);
        std::vector<std::uint8_t> pixels;
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                const rgb c = texture(x, y);
                // The alpha runs with the row, and the top row is fully transparent. As with grey,
                // the colours beneath it are what the program must use.
                pixels.insert(pixels.end(), {c.r, c.g, c.b, static_cast<std::uint8_t>(y)});
            }
        }
        variants.push_back({"rgb with alpha", l, pixels, "8-bit RGB", texture});
    }
    // Looks up by name and depth. It returns a copy, because the push_back calls that follow may
    // move the elements of the vector and leave a reference dangling. A name that matches nothing
    // throws, so a variant cannot drop out of the test unnoticed.
    const auto copy_of = [&variants](const std::string& name, int depth) {
        for (const png_variant& v : variants) {
            if (v.name == name && v.layout.bit_depth == depth) return v;
        }
        throw std::logic_error("no such variant");
    };
    // Transparency of palette entries is alpha like any other, and stripped.
    png_variant with_alpha = copy_of("palette", 4);
    with_alpha.name = "palette with tRNS";
    // Three values for sixteen palette entries: transparent, half transparent, opaque. PNG allows
    // the list to be shorter than the palette and treats the remaining entries as opaque.
    with_alpha.layout.palette_alpha = {0, 128, 255};
    variants.push_back(with_alpha);
    // Interlaced frames arrive in seven passes and must reduce the same.
    for (png_variant interlaced : {copy_of("grey", 2), copy_of("palette with tRNS", 4), copy_of("rgb 16-bit", 16),
                                   copy_of("rgb with alpha", 8)}) {
        interlaced.name += " interlaced";
        // Only the layout changes. The pixels stay in plain row order and the expected colours
        // stay as they were, which is what makes the result comparable with the frame that is not
        // interlaced.
        interlaced.layout.interlaced = true;
        variants.push_back(interlaced);
    }
    return variants;
}

TEST(QuarnelProgram, OtherPngTypesEncodeAsTheColoursAViewerShows) {
    // A 4:3 size of more than 48 rows, so the whole picture is used and no variant is refused for
    // its shape.
    constexpr std::uint32_t w = 96, h = 72;
    for (const png_variant& v : variants_of_a_gradient(w, h)) {
        SCOPED_TRACE(testing::Message() << v.name << " " << v.layout.bit_depth);
        scratch_dir dir;
        write_frame(dir, 1, v.layout, v.pixels);
        // Frame 2 is the reference: the colours expected of frame 1, written as plain 8-bit RGB.
        write_rgb_frame(dir, 2, w, h, v.seen);
        // No switches are given. With the interframe ones on, frame 2 would be influenced by frame
        // 1 and equal pictures could give unequal records.
        const auto run = run_quarnel(dir, {"1", "2"});
        ASSERT_EQ(run.status, 0) << run.out;
        // Only the first line belongs to the variant; the second describes the reference frame.
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
                  "Image 96x72, " + v.image_print + ", used 96x72, shrink 64, (00000001.png).");
        const auto bin = stream_bin(dir);
        ASSERT_EQ(bin.size(), 2 * bin_record);
        // Attributes and samples are compared apart, leaving out bytes 768 to 1023, where the two
        // records hold different file names.
        EXPECT_TRUE(std::equal(bin.begin(), bin.begin() + 768, bin.begin() + bin_record)) << "attributes";
        EXPECT_TRUE(std::equal(bin.begin() + 1024, bin.begin() + bin_record, bin.begin() + bin_record + 1024))
            << "samples";
    }
}

// --- refusals: nothing of the failing frame is written ------------------------------

std::vector<std::uint8_t> good_png_bytes() {
    scratch_dir dir;
    write_rgb_frame(dir, 1, 64, 48, texture);
    return test_support::read_file(dir / frame_name(1));
}

// Every switch on, so that the frames before a failure also carry the
// interframe state into what they wrote.
const std::vector<std::string> all_switches = {"equ", "frm", "40", "col", "avg"};

// The "40" among the switches is the shrink ceiling, so these runs print another shrink value than
// the default 64.
std::vector<std::string> range_with_all_switches(int first, int last) {
    std::vector<std::string> args = {std::to_string(first), std::to_string(last)};
    args.insert(args.end(), all_switches.begin(), all_switches.end());
    return args;
}

// Nothing lost: both files hold exactly what a run of the good frames
// before the failure writes on its own, every block pair intact.
void expect_exactly_the_frames_before(const scratch_dir& dir, int last_good) {
    // Repeats the good part of the run in a clean folder and compares the files. This works only
    // if the tested folder holds 64x48 texture frames numbered from 1 and was run with
    // range_with_all_switches: another picture or switch would give other bytes although nothing
    // was lost.
    scratch_dir clean;
    for (int n = 1; n <= last_good; ++n) write_rgb_frame(clean, n, 64, 48, texture);
    ASSERT_EQ(run_quarnel(clean, range_with_all_switches(1, last_good)).status, 0);
    EXPECT_EQ(stream_bin(dir), stream_bin(clean));
    EXPECT_EQ(stream_tap(dir), stream_tap(clean));
    const auto listing = test_support::list_tap(dir / "stream.tap");
    EXPECT_EQ(listing.checksums_passed, 2 * last_good) << listing.text;
    EXPECT_EQ(listing.checksums_failed, 0);
}

// The search starts before the closing line break, or it would find that one and return nothing.
// For "a\nb\n" it starts at index 2, finds the break at 1 and gives "b\n". With a single line
// nothing is found, and npos + 1 wraps to 0, which gives the whole text.
std::string last_line(const std::string& out) { return out.substr(out.rfind('\n', out.size() - 2) + 1); }

TEST(QuarnelProgram, DamagedFramesStopTheRunAfterTheLastGoodFrame) {
    const std::vector<std::uint8_t> good = good_png_bytes();
    std::vector<std::uint8_t> bad_crc = good;
    // The file ends with the 12 bytes of the IEND chunk, and the 4 before them are the checksum of
    // the image data. The twentieth byte from the end therefore lies in the data, and the chunk's
    // checksum no longer agrees.
    bad_crc[bad_crc.size() - 20] ^= 0x55;  // inside the image data
    struct row {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The cases break off at different depths: no bytes at all, a wrong signature, a stop halfway,
    // a stop right after the header, and a complete file with one wrong byte. 33 bytes are the 8
    // of the signature and the 25 of the IHDR chunk.
    const row rows[] = {
        {"empty", {}},
        {"not a PNG", {'h', 'e', 'l', 'l', 'o', '\n'}},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 33)},
        {"damaged data", bad_crc},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        scratch_dir dir;
        // Frame 4 is good and present. It must not be reached: a bad frame ends the run and is not
        // skipped.
        for (int n : {1, 2, 4}) write_rgb_frame(dir, n, 64, 48, texture);
        test_support::write_file(dir / frame_name(3), r.bytes);
        const auto run = run_quarnel(dir, range_with_all_switches(1, 4));
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(run.signalled);
        // Only the start of the line is checked, as each kind of damage has its own wording.
        EXPECT_EQ(last_line(run.out).rfind("ERROR: ", 0), 0u) << run.out;
        expect_exactly_the_frames_before(dir, 2);
    }
}

// Found by fuzzing: libpng reads some ancillary chunks whole into memory,
// so a frame of a few kilobytes whose sCAL chunk claimed 2 GB took that much
// memory and seconds before it was refused. Such chunks are now read past.
TEST(QuarnelProgram, AnAncillaryChunkClaimingGigabytesIsNotReadIntoMemory) {
    const std::vector<std::uint8_t> good = good_png_bytes();
    constexpr std::size_t header_end = 33;  // signature and IHDR chunk
    std::vector<std::uint8_t> hostile(good.begin(), good.begin() + header_end);
    // A chunk starts with its length, high byte first, and its type. The length here is
    // 0x7F000000, about 2.1 billion bytes, and no content follows: the good file's remaining
    // chunks stand where the content should be, so the file ends long before the claimed length
    // does.
    const std::uint8_t claim[] = {0x7F, 0x00, 0x00, 0x00, 's', 'C', 'A', 'L'};
    hostile.insert(hostile.end(), std::begin(claim), std::end(claim));
    hostile.insert(hostile.end(), good.begin() + header_end, good.end());

    scratch_dir dir;
    for (int n : {1, 3}) write_rgb_frame(dir, n, 64, 48, texture);
    test_support::write_file(dir / frame_name(2), hostile);
    const auto run = run_quarnel(dir, range_with_all_switches(1, 3));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(last_line(run.out).rfind("ERROR: Cannot decode 00000002.png: damaged or truncated PNG data", 0), 0u)
        << run.out;
    // The bound of 512 MB lies far above what 64x48 frames need and far below the claimed length,
    // so it separates the two cases without depending on exact memory use.
    EXPECT_LT(run.peak_memory_kb, 512 * 1024) << "the claimed length was allocated";
    expect_exactly_the_frames_before(dir, 1);
}

// --- memory -------------------------------------------------------------------------

// A grey frame whose every byte of image data is zero (a black frame), made
// with zlib straight away: `data_bytes` of them, by default as many as the
// size in the header needs.
std::vector<std::uint8_t> black_grey_png(std::uint32_t w, std::uint32_t h, unsigned depth, bool interlaced,
                                         std::optional<std::uint64_t> data_bytes = {}) {
    // Bits rounded up to whole bytes: 9 columns at depth 1 take 2 bytes. The arithmetic is in 64
    // bits, because the sizes asked for reach tens of gigabytes.
    const auto row_bytes = [depth](std::uint64_t columns) { return (columns * depth + 7) / 8; };
    std::uint64_t needed = 0;
    // One byte in front of each row names its filter. For 20000 x 15000 at depth 1 that is 15000 *
    // (1 + 2500) = 37,515,000 bytes.
    if (!interlaced) needed = h * (1 + row_bytes(w));
    // Adam7: where each of the seven passes starts and how far apart its pixels lie.
    struct pass_grid {
        std::uint64_t x0, y0, dx, dy;
    };
    constexpr pass_grid passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const auto count = [](std::uint64_t size, std::uint64_t start, std::uint64_t step) {
        // Rounds up to count a started step: 5 columns, starting at 4 in steps of 8, give 1. The
        // comparison comes first because the subtraction is unsigned and would wrap for a picture
        // smaller than the pass's start.
        return size > start ? (size - start + step - 1) / step : 0;
    };
    for (const pass_grid& pass : passes) {
        if (!interlaced) break;
        const std::uint64_t columns = count(w, pass.x0, pass.dx), rows = count(h, pass.y0, pass.dy);
        // A pass without columns has no rows in the data, so not even filter bytes may be counted
        // for it. A pass without rows adds zero by the product.
        if (columns > 0) needed += rows * (1 + row_bytes(columns));
    }
    std::vector<std::uint8_t> png(test_support::png_signature.begin(), test_support::png_signature.end());
    std::vector<std::uint8_t> header;
    for (const std::uint32_t v : {w, h}) test_support::append_big_endian(header, v);
    // The fields after width and height are the depth, the colour type, compression method 0,
    // filter method 0 and the interlace flag.
    header.insert(header.end(), {static_cast<std::uint8_t>(depth), PNG_COLOR_TYPE_GRAY, 0, 0,
                                 static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    test_support::append_png_chunk(png, "IHDR", header);
    // Zeros serve for everything here: as a filter byte a zero means no filtering, as grey it
    // means black. Passing data_bytes overrides the needed amount and gives a frame whose header
    // promises more than its data holds.
    test_support::append_png_chunk(png, "IDAT", test_support::deflated_zeros(data_bytes.value_or(needed)));
    test_support::append_png_chunk(png, "IEND", {});
    return png;
}

// Found by a user: libpng took memory for the whole frame that the header
// announced before reading any of it, so a 74-byte frame claiming
// 1,000,000 x 750,000 pixels took 3 GB and 20 seconds before it failed.
TEST(QuarnelProgram, AFrameClaimingAHugeSizeWithoutTheDataFailsAtOnce) {
    // Both layouts are tried because they need not be decoded the same way: only an interlaced
    // frame has to be held whole.
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "in order");
        scratch_dir dir;
        for (int n : {1, 3}) write_rgb_frame(dir, n, 64, 48, texture);
        // At one bit a pixel a row takes 125,001 bytes with its filter byte, and the whole frame
        // about 94 GB. The 5 bytes given are not enough for the first row. The size is 4:3, so the
        // shape gives no reason to refuse the frame.
        const std::vector<std::uint8_t> lying = black_grey_png(1000000, 750000, 1, interlaced, 5);
        ASSERT_LT(lying.size(), 80u);
        test_support::write_file(dir / frame_name(2), lying);
        const auto run = run_quarnel(dir, range_with_all_switches(1, 3));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(last_line(run.out),
                  "ERROR: Cannot decode 00000002.png: damaged or truncated PNG data (Not enough image data)\n");
        EXPECT_LT(run.peak_memory_kb, 200 * 1024);
        expect_exactly_the_frames_before(dir, 1);
    }
}

// Found by a user: a 1-bit frame of 20000 x 15000 was decoded whole and
// then expanded to RGB in one piece, and under a memory limit the failed
// allocation ended the process with an abort, losing its progress lines.
// Decoded row by row, such a frame needs little memory; an interlaced one
// must be held whole, and where that memory cannot be had the run ends
// with an error line after the frames before it.
TEST(QuarnelProgram, AFrameThatCannotHaveItsMemoryEndsTheRunWithAnErrorLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    scratch_dir dir;
    for (int n : {1, 4}) write_rgb_frame(dir, n, 64, 48, texture);
    // As RGB this frame would take 20000 * 15000 * 3 = 900,000,000 bytes, over twice the limit set
    // below, so it succeeds only if it is never expanded in one piece.
    test_support::write_file(dir / frame_name(2), black_grey_png(20000, 15000, 1, false));
    // Expanded to RGB, this interlaced frame would take 576,000,000 bytes, which is also beyond
    // the limit. It is the one that must fail.
    test_support::write_file(dir / frame_name(3), black_grey_png(16000, 12000, 1, true));
    for (const char* threads : {"1", "2"}) {
        SCOPED_TRACE(threads);
        // Both runs use the same folder and the program appends, so without this the second would
        // start from the first one's two frames and the sizes below would not hold.
        std::filesystem::remove(dir / "stream.bin");
        std::filesystem::remove(dir / "stream.tap");
        test_support::run_options options;
        options.cwd = dir.path();
        options.environment = {std::string("QUARNEL_THREADS=") + threads};
        // 400 MiB, or 419,430,400 bytes, of address space for the whole process. It therefore
        // counts what is reserved as well as what is in use.
        options.address_space_limit = std::uint64_t{400} << 20;
        const auto run = test_support::run_program(QUARNEL_PROGRAM, {"1", "4"}, options);
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(run.signalled);
        EXPECT_EQ(run.out,
                  "Image 64x48, 8-bit RGB, used 64x48, shrink 64, (00000001.png).\n"
                  "Image 20000x15000, 1-bit nonRGB, used 20000x15000, shrink 64, (00000002.png).\n"
                  "ERROR: Not enough memory for 00000003.png\n");
        // Frames 1 and 2 are complete in both files. Frame 4 is good but comes after the failure
        // and leaves nothing.
        EXPECT_EQ(stream_bin(dir).size(), 2 * bin_record);
        EXPECT_EQ(stream_tap(dir).size(), 2 * tap_record);
    }
}

TEST(QuarnelProgram, RegionsThatCannotBeScaledAreRefused) {
    struct row {
        const char* name;
        std::uint32_t w, h;
        std::vector<std::string> args;
        std::string output;
    };
    // How much of the progress line is printed tells how far the checks got. 200x200 has enough
    // lines, so the region of 200 * 4 / 3 = 266 columns is printed before it proves wider than the
    // picture. The heights 40, 0 and 241 are refused before a region is printed at all.
    const row rows[] = {
        {"taller than 4:3",
         200,
         200,
         {"1", "1"},
         "Image 200x200, 8-bit RGB, used 266x200, shrink 64, ERROR: Cannot scale image, use y-realsize parameter\n"},
        {"too low",
         64,
         40,
         {"1", "1"},
         "Image 64x40, 8-bit RGB, ERROR: Used height 40 is below 48 lines, too small for 48 sample rows\n"},
        {"y-size 0",
         320,
         240,
         {"1", "1", "-", "-", "-", "-", "-", "0"},
         "Image 320x240, 8-bit RGB, ERROR: Used height 0 is below 48 lines, too small for 48 sample rows\n"},
        {"y-size above height",
         320,
         240,
         {"1", "1", "-", "-", "-", "-", "-", "241"},
         "Image 320x240, 8-bit RGB, ERROR: Y-size 241 exceeds the frame height 240\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        scratch_dir dir;
        write_rgb_frame(dir, 1, r.w, r.h, texture);
        const auto run = run_quarnel(dir, r.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, r.output);
        // Reading the files back also shows that they exist: they are created before the frame is
        // looked at, and stay empty.
        EXPECT_TRUE(stream_bin(dir).empty());
        EXPECT_TRUE(stream_tap(dir).empty());
    }
}

// Found by a user: the error line did not say which frame was missing.
TEST(QuarnelProgram, AMissingFrameEndsTheSequence) {
    scratch_dir dir;
    // Frame 4 is there, so the run must stop at the gap and not carry on behind it.
    for (int n : {1, 2, 4}) write_rgb_frame(dir, n, 64, 48, texture);
    const auto run = run_quarnel(dir, range_with_all_switches(1, 4));
    EXPECT_EQ(run.status, 1);
    // The frame is named after the words every run has printed.
    EXPECT_EQ(last_line(run.out), "ERROR: Cannot open file 00000003.png: No such file or directory\n");
    expect_exactly_the_frames_before(dir, 2);
}

TEST(QuarnelProgram, AFullDiskIsReportedAndLeavesNoHalfFrame) {
    {
        scratch_dir dir;
        write_rgb_frame(dir, 1, 64, 48, texture);
        // /dev/full accepts being opened but answers each write with "no space left", so the
        // failure comes while writing a frame and not while creating the files.
        std::filesystem::create_symlink("/dev/full", dir / "stream.bin");
        const auto run = run_quarnel(dir, {"1", "1"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find("ERROR: Cannot write stream.bin: No space left on device\n"), std::string::npos)
            << run.out;
        // The frame that failed in stream.bin must not turn up in stream.tap either.
        EXPECT_TRUE(stream_tap(dir).empty());
    }
    {
        scratch_dir dir;
        write_rgb_frame(dir, 1, 64, 48, texture);
        // A good run first, so that stream.bin already holds one frame. The failing run then has
        // something to preserve, and a file cut back to its earlier length can be told from one
        // that was emptied.
        ASSERT_EQ(run_quarnel(dir, {"1", "1"}).status, 0);
        std::filesystem::remove(dir / "stream.tap");
        std::filesystem::create_symlink("/dev/full", dir / "stream.tap");
        const auto run = run_quarnel(dir, {"1", "1"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find("ERROR: Cannot write stream.tap: No space left on device\n"), std::string::npos)
            << run.out;
        // One record and not two: the second run's record must be gone from stream.bin once its
        // block pair could not be written.
        EXPECT_EQ(stream_bin(dir).size(), bin_record) << "the frame must leave both files or neither";
    }
}

// Found by a user: under `ulimit -f` (a quota, a small partition) the
// system's signal killed the run in the middle of a frame, nothing said and
// stream.bin a part of a record past its last whole frame.
TEST(QuarnelProgram, AFileSizeLimitIsReportedAndLeavesNoHalfFrame) {
    scratch_dir dir;
    for (int n = 1; n <= 3; ++n) write_rgb_frame(dir, n, 64, 48, texture);
    test_support::run_options options;
    options.cwd = dir.path();
    // The limit is 6120 bytes and holds for each file. Two records end at 5120 and a third would
    // end at 7680, so its write can go through only in part.
    options.file_size_limit = 2 * bin_record + 1000;  // the third record does not fit
    const auto run = test_support::run_program(QUARNEL_PROGRAM, range_with_all_switches(1, 3), options);
    // Going over the limit raises SIGXFSZ, which by default ends a process. The run has to come
    // out of it with an error line and a status of its own.
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.status, 1);
    // The comma shows that the error follows on the progress line of the third frame, whose words
    // were already printed.
    EXPECT_TRUE(run.out.ends_with(", ERROR: Cannot write stream.bin: File too large\n")) << run.out;
    expect_exactly_the_frames_before(dir, 2);
}

TEST(QuarnelProgram, OutputFilesThatCannotBeOpenedAreRefusedAndTheOtherIsLeftAlone) {
    const std::vector<std::uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    struct row {
        const char* blocked;  // a folder stands where the file belongs
        const char* other;
        // Whether the other file exists after the refusal, if it did not before. With stream.tap
        // blocked, stream.bin has already been created and remains as an empty file; with
        // stream.bin blocked, stream.tap is not reached.
        bool other_created;  // "stream.bin" is opened first
    };
    const row rows[] = {{"stream.bin", "stream.tap", false}, {"stream.tap", "stream.bin", true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.blocked);
        // A file that was there before must keep its bytes, even those of "earlier", which are no
        // frame record: opening it must not truncate it.
        for (bool other_existed : {false, true}) {
            scratch_dir dir;
            write_rgb_frame(dir, 1, 64, 48, texture);
            std::filesystem::create_directory(dir / r.blocked);
            if (other_existed) test_support::write_file(dir / r.other, earlier);
            const auto run = run_quarnel(dir, {"1", "1"});
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "ERROR: Cannot create output files\n");
            if (other_existed) {
                EXPECT_EQ(test_support::read_file(dir / r.other), earlier);
            } else {
                EXPECT_EQ(std::filesystem::exists(dir / r.other), r.other_created);
                if (r.other_created) {
                    EXPECT_TRUE(test_support::read_file(dir / r.other).empty());
                }
            }
        }
    }
}

// --- frames prepared ahead on worker threads -----------------------------------------

// Pans across the sample photos: real picture content, every frame
// different from the one before.
void write_photo_frames(const scratch_dir& dir, int count) {
    const char* photos[] = {"chelsea.jpg", "coffee.jpg", "rocket.jpg"};
    for (int n = 1; n <= count; ++n) {
        // The three photos take turns, so frames 1, 4 and 7 show the same one, each time cut
        // differently.
        const parvolin_test::decoded photo = parvolin_test::decode(
            std::string(SAMPLES) + "/" + photos[static_cast<std::size_t>(n - 1) % std::size(photos)]);
        const std::int64_t width = photo.picture.width, height = photo.picture.height;
        // The cut narrows by 4 columns and 3 rows a frame while its corner moves by 2 and 1.
        // Frames from the same photo thus differ in both position and size.
        const std::int64_t w = width - 4 * n, h = height - 3 * n;
        const int left = 2 * n, top = n;
        std::vector<std::uint8_t> rgb;
        for (int y = top; y < top + h; ++y) {
            for (int x = left; x < left + w; ++x) {
                // A decoded pixel is one word with red in bits 16 to 23, green in 8 to 15 and blue
                // in the low byte. The index is worked out in 64 bits, as width is a 64-bit
                // number.
                const std::uint32_t word = photo.picture.pixels[static_cast<std::size_t>(y * width + x)];
                rgb.insert(rgb.end(), {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                                       static_cast<std::uint8_t>(word)});
            }
        }
        common::png_layout layout;
        layout.width = static_cast<std::uint32_t>(w);
        layout.height = static_cast<std::uint32_t>(h);
        write_frame(dir, n, layout, rgb);
    }
}

// All that a user can observe of a run, kept after its folder is gone. A file that is not a
// regular one leaves its vector empty.
struct run_record {
    test_support::run_result run;
    std::vector<std::uint8_t> bin, tap;
};

run_record run_with_threads(const scratch_dir& frames, const std::vector<std::string>& args, const char* threads) {
    scratch_dir dir;
    // Each run gets its own copy of the frames, so that no run appends to another's files. Links
    // are copied as links: the case with a full disk needs stream.tap to go on pointing at
    // /dev/full in the copy.
    std::filesystem::copy(frames.path(), dir.path(), std::filesystem::copy_options::copy_symlinks);
    run_record record{run_quarnel(dir, args, {std::string("QUARNEL_THREADS=") + threads}), {}, {}};
    // A device standing in for a file (/dev/full) has nothing to compare.
    if (std::filesystem::is_regular_file(dir / "stream.bin")) record.bin = stream_bin(dir);
    if (std::filesystem::is_regular_file(dir / "stream.tap")) record.tap = stream_tap(dir);
    return record;
}

// Whatever the workers do, a user sees what the serial program does: the
// same standard output and error, the same status, the same bytes in both
// files, also when a frame fails while later frames are being decoded.
TEST(QuarnelThreads, EveryRunPrintsAndWritesWhatTheSerialRunDoes) {
    const auto photos = [](const scratch_dir& dir) { write_photo_frames(dir, 8); };
    // Makes a function that writes five frames and then spoils some of them. The damage is
    // captured by value, because the function made here is kept in the table and called later.
    const auto slow_frame_then_failures = [](const std::function<void(const scratch_dir&)>& damage) {
        return [damage](const scratch_dir& dir) {
            write_rgb_frame(dir, 1, 64, 48, texture);
            // The frames after it are small, so with several workers a later frame can fail before
            // this one is ready. Its output must still come first, and the failure must be
            // reported in the order of the frames.
            write_rgb_frame(dir, 2, 1920, 1080, texture);  // long in decoding while later frames fail
            for (int n : {3, 4, 5}) write_rgb_frame(dir, n, 64, 48, texture);
            damage(dir);
        };
    };
    // Keeps the first half of the file, so the frame opens normally and fails only while it is
    // decoded.
    const auto truncate = [](const scratch_dir& dir, int n) {
        auto bytes = test_support::read_file(dir / frame_name(n));
        bytes.resize(bytes.size() / 2);
        test_support::write_file(dir / frame_name(n), bytes);
    };
    struct row {
        const char* name;
        std::function<void(const scratch_dir&)> make_frames;
        std::vector<std::string> args;
    };
    // Where two frames are bad, the earlier one must be reported, whichever a worker reaches
    // first. The two cases swap a damaged and a missing frame, because these failures are found at
    // different stages: one on opening the file, the other in its data.
    const row rows[] = {
        {"photos, every switch", photos, range_with_all_switches(1, 8)},
        {"photos, no switch", photos, {"1", "8"}},
        {"photos, equ and col", photos, {"1", "8", "equ", "-", "-", "col"}},
        {"photos, avg and frm, a y-size", photos, {"1", "8", "-", "frm", "30", "-", "avg", "200"}},
        {"a damaged frame, a later one missing", slow_frame_then_failures([&](const scratch_dir& dir) {
             truncate(dir, 3);
             std::filesystem::remove(dir / frame_name(4));
         }),
         range_with_all_switches(1, 5)},
        {"a missing frame, a later one damaged", slow_frame_then_failures([&](const scratch_dir& dir) {
             std::filesystem::remove(dir / frame_name(3));
             truncate(dir, 5);
         }),
         range_with_all_switches(1, 5)},
        {"a frame taller than 4:3",
         slow_frame_then_failures([](const scratch_dir& dir) { write_rgb_frame(dir, 4, 200, 200, texture); }),
         range_with_all_switches(1, 5)},
        {"a palette frame with a warning", slow_frame_then_failures([](const scratch_dir& dir) {
             test_support::write_file(dir / frame_name(4), test_support::read_file(std::string(QUARNEL_CORPUS) +
                                                                                   "/palette-short-64x48.png"));
         }),
         range_with_all_switches(1, 5)},
        {"a full disk",
         slow_frame_then_failures(
             [](const scratch_dir& dir) { std::filesystem::create_symlink("/dev/full", dir / "stream.tap"); }),
         {"1", "5"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        scratch_dir frames;
        r.make_frames(frames);
        // The run with one worker is the reference. Its status is not fixed here, since some of
        // the cases are meant to fail.
        const run_record serial = run_with_threads(frames, r.args, "1");
        EXPECT_FALSE(serial.run.signalled);
        // Two workers are fewer than the frames of every case; five are as many as the frames of
        // the cases that fail.
        for (const char* threads : {"2", "5"}) {
            SCOPED_TRACE(threads);
            const run_record parallel = run_with_threads(frames, r.args, threads);
            EXPECT_EQ(parallel.run.status, serial.run.status);
            EXPECT_EQ(parallel.run.out, serial.run.out);
            EXPECT_EQ(parallel.run.err, serial.run.err);
            EXPECT_TRUE(parallel.bin == serial.bin);
            EXPECT_TRUE(parallel.tap == serial.tap);
        }
    }
}

TEST(QuarnelThreads, TheWorkerCountMustBeAWholeNumber) {
    // Zero, a negative number, a word, a number with something behind it and one above the upper
    // end of the range.
    for (const char* setting : {"0", "-2", "two", "3x", "100000"}) {
        SCOPED_TRACE(setting);
        scratch_dir dir;
        write_rgb_frame(dir, 1, 64, 48, texture);
        const auto run = run_quarnel(dir, {"1", "1"}, {std::string("QUARNEL_THREADS=") + setting});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, std::string("ERROR: QUARNEL_THREADS must be a whole number from 1 to 1024, not \"") +
                               setting + "\"\n");
        // The setting is checked before the stream files are created.
        EXPECT_FALSE(std::filesystem::exists(dir / "stream.bin"));
    }
    // Blanks around the number, and a sign, are no reason to refuse it.
    for (const char* setting : {" 2", "+2", "2 ", " 2\n"}) {
        SCOPED_TRACE(setting);
        scratch_dir dir;
        write_rgb_frame(dir, 1, 64, 48, texture);
        write_rgb_frame(dir, 2, 64, 48, texture);
        const auto run = run_quarnel(dir, {"1", "2"}, {std::string("QUARNEL_THREADS=") + setting});
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(stream_bin(dir).size(), 2 * bin_record);
    }
}

// --- appending to earlier output ---------------------------------------------------------

std::vector<std::uint8_t> bytes_of(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
    return {bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to)};
}

// The first part is taken by value and extended, which leaves the caller's vector unchanged.
std::vector<std::uint8_t> joined(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A BASIC loader's block pair, as a user puts it in front of the frames.
std::vector<std::uint8_t> loader_pair() {
    std::vector<std::uint8_t> pair;
    // The 5 is the length of the data appended below. The finished pair is 21 + 2 + 1 + 5 + 1 = 30
    // bytes, far from the 2329 of a frame, so it is a valid pair of tape blocks that is not a
    // frame.
    const tape::tape_header header = tape::make_code_header("loader", 5, 23755, 32768);
    tape::append_block_pair(pair, header, std::vector<std::uint8_t>{0x00, 0x0A, 0x01, 0x00, 0xEF});
    return pair;
}

// Found by users: a run killed between the two writes of a frame, or with
// rubbish in the files, was appended to as if nothing were wrong, so the
// files stayed out of step for good; then such files were refused with no
// way out. They are refused untouched, and where a frame went into one file
// only (a run killed between or inside the writes, or a copy cut short) the
// line gives the cut that puts them back in step; once it is made, the next
// run appends to them.
TEST(QuarnelProgram, FilesOutOfStepAreRefusedWithTheCutThatMendsThem) {
    scratch_dir made;
    write_rgb_frame(made, 1, 64, 48, texture);
    // The second frame must not look like the first. The cases that swap or repeat frames can only
    // be recognised if the two records differ in content.
    write_rgb_frame(made, 2, 64, 48, flat({200, 100, 50}));
    ASSERT_EQ(run_quarnel(made, {"1", "2"}).status, 0);
    const auto bin = stream_bin(made), tap = stream_tap(made);
    // Ends every refusal, with or without a cut to offer.
    const std::string kept = "; nothing was written, to keep the frames of both files in step";
    const std::string out_of_step = "ERROR: stream.bin and stream.tap are out of step: ";

    struct row {
        const char* name;
        // An absent file differs from an empty one here: a refused run must not create the file
        // that was absent.
        std::optional<std::vector<std::uint8_t>> bin, tap;  // nothing: no such file
        std::string error;
        // Empty where the program offers no cut. Such a case ends with the refusal; the others go
        // on to carry out the command.
        std::string cut;  // the shell command the line gives, if any
    };
    // The numbers follow from the record sizes. 2 * 2560 - 1000 = 4120 bytes are one record and
    // 1560 more. In stream.tap the second pair starts at 2329 and its data block at 2329 + 21 =
    // 2350. A cut is offered only where one frame is in excess and what remains agrees: with
    // swapped records in stream.bin, cutting to one record would leave a frame other than the one
    // on the tape, so no command is given.
    const row rows[] = {
        {"killed between the two files", bin, bytes_of(tap, 0, tap_record),
         out_of_step + "stream.bin ends with 2 frames, stream.tap with 1 frame", "truncate -s 2560 'stream.bin'"},
        {"killed inside stream.bin's record", bytes_of(bin, 0, 2 * bin_record - 1000), bytes_of(tap, 0, tap_record),
         "ERROR: stream.bin ends inside a frame record: 1560 bytes follow its last whole frame",
         "truncate -s 2560 'stream.bin'"},
        {"killed inside stream.bin's first record", bytes_of(bin, 0, 1500), std::nullopt,
         "ERROR: stream.bin ends inside a frame record: 1500 bytes follow its last whole frame",
         "truncate -s 0 'stream.bin'"},
        {"killed inside stream.tap's data block", bin, bytes_of(tap, 0, 2 * tap_record - 100),
         "ERROR: stream.tap ends inside a block: the block at byte 2350 runs past the end of the file",
         "truncate -s 2560 'stream.bin' && truncate -s 2329 'stream.tap'"},
        {"killed inside stream.tap's header block", bin, bytes_of(tap, 0, tap_record + 10),
         "ERROR: stream.tap ends inside a block: the block at byte 2329 runs past the end of the file",
         "truncate -s 2560 'stream.bin' && truncate -s 2329 'stream.tap'"},
        {"a header block alone at the end of stream.tap", bin, bytes_of(tap, 0, tap_record + 21),
         "ERROR: stream.tap ends inside a block: the block at byte 2350 runs past the end of the file",
         "truncate -s 2560 'stream.bin' && truncate -s 2329 'stream.tap'"},
        {"stream.bin a frame behind", bytes_of(bin, 0, bin_record), tap,
         out_of_step + "stream.bin ends with 1 frame, stream.tap with 2 frames", "truncate -s 2329 'stream.tap'"},
        {"stream.bin cut short, stream.tap whole", bytes_of(bin, 0, 2 * bin_record - 1000), tap,
         "ERROR: stream.bin ends inside a frame record: 1560 bytes follow its last whole frame",
         "truncate -s 2560 'stream.bin' && truncate -s 2329 'stream.tap'"},
        {"stream.bin missing", std::nullopt, tap,
         out_of_step + "stream.bin ends with 0 frames, stream.tap with 2 frames", ""},
        {"rubbish in both", std::vector<std::uint8_t>(1000, 0x5A), std::vector<std::uint8_t>{16, 0, 1, 2, 3, 4, 5},
         "ERROR: stream.tap ends inside a block: the block at byte 0 runs past the end of the file", ""},
        {"different last frames", bin, joined(bytes_of(tap, 0, tap_record), bytes_of(tap, 0, tap_record)),
         out_of_step + "their last frames differ", ""},
        {"the frame not in both differs from the other file's",
         joined(bytes_of(bin, bin_record, 2 * bin_record), bytes_of(bin, 0, bin_record)), bytes_of(tap, 0, tap_record),
         out_of_step + "stream.bin ends with 2 frames, stream.tap with 1 frame", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        scratch_dir dir;
        write_rgb_frame(dir, 1, 64, 48, texture);
        if (r.bin) test_support::write_file(dir / "stream.bin", *r.bin);
        if (r.tap) test_support::write_file(dir / "stream.tap", *r.tap);
        const auto run = run_quarnel(dir, {"1", "1"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out,
                  r.error + kept + (r.cut.empty() ? "" : ". Cut off what is not in both files with: " + r.cut) + "\n");
        // A refusal neither creates nor removes a file, and the checks below show that it changes
        // no byte either.
        EXPECT_EQ(std::filesystem::exists(dir / "stream.bin"), r.bin.has_value());
        EXPECT_EQ(std::filesystem::exists(dir / "stream.tap"), r.tap.has_value());
        if (r.bin) {
            EXPECT_TRUE(stream_bin(dir) == *r.bin);
        }
        if (r.tap) {
            EXPECT_TRUE(stream_tap(dir) == *r.tap);
        }
        if (r.cut.empty()) continue;
        // The cut as given, then the run again: both files take the frame.
        test_support::run_options in_dir;
        in_dir.cwd = dir.path();
        // Run through a shell, as a user would paste it: the command may be two joined by && and
        // has its file names in quotes.
        ASSERT_EQ(test_support::run_program("/bin/sh", {"-c", r.cut}, in_dir).status, 0);
        // A missing file counts as size 0. One case has no stream.tap, and its command cuts
        // stream.bin alone.
        const auto size_of = [&](const char* name) {
            return std::filesystem::exists(dir / name) ? std::filesystem::file_size(dir / name) : 0u;
        };
        // Measured after the cut, so the growth below is that of one new frame in each file.
        const std::size_t bin_before = size_of("stream.bin"), tap_before = size_of("stream.tap");
        const auto again = run_quarnel(dir, {"1", "1"});
        EXPECT_EQ(again.status, 0) << again.out;
        EXPECT_EQ(stream_bin(dir).size(), bin_before + bin_record);
        EXPECT_EQ(stream_tap(dir).size(), tap_before + tap_record);
    }
}

TEST(QuarnelProgram, FilesThatBeginWithTheUsersOwnContentAreAppendedTo) {
    scratch_dir made;
    for (int n : {1, 2}) write_rgb_frame(made, n, 64, 48, texture);
    ASSERT_EQ(run_quarnel(made, {"1", "2"}).status, 0);
    const auto bin = stream_bin(made), tap = stream_tap(made);
    // 1000 is no multiple of 2560. With these bytes in front, the records no longer start at
    // multiples of their size from the start of the file.
    const std::vector<std::uint8_t> player(1000, 0x5A);

    struct row {
        const char* name;
        std::vector<std::uint8_t> bin, tap;
    };
    // In the second case the tape holds blocks but no frame, which agrees with an empty
    // stream.bin. In the third, both files have foreign content in front, of different lengths.
    const row rows[] = {
        {"a loader block before the frames", bin, joined(loader_pair(), tap)},
        {"a loader block and no frames yet", {}, loader_pair()},
        {"the user's bytes before the records too", joined(player, bin), joined(loader_pair(), tap)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        scratch_dir dir;
        write_rgb_frame(dir, 1, 64, 48, texture);
        test_support::write_file(dir / "stream.bin", r.bin);
        test_support::write_file(dir / "stream.tap", r.tap);
        const auto run = run_quarnel(dir, {"1", "1"});
        EXPECT_EQ(run.status, 0) << run.out;
        // What was there must remain byte for byte at the front, with the new frame behind it.
        EXPECT_TRUE(bytes_of(stream_bin(dir), 0, r.bin.size()) == r.bin);
        EXPECT_TRUE(bytes_of(stream_tap(dir), 0, r.tap.size()) == r.tap);
        EXPECT_EQ(stream_bin(dir).size(), r.bin.size() + bin_record);
        EXPECT_EQ(stream_tap(dir).size(), r.tap.size() + tap_record);
    }
}

// --- interrupts ----------------------------------------------------------------------------

std::size_t frames_done(const std::string& out) {
    // Counts the endings of finished progress lines. A frame that fails prints no such ending, and
    // in the error lines the file name is not followed by a closing bracket, so neither is
    // counted.
    std::size_t count = 0;
    for (std::size_t at = out.find(".png).\n"); at != std::string::npos; at = out.find(".png).\n", at + 1)) ++count;
    return count;
}

// Found by a user: SIGTERM at a random moment of a long run left stream.bin
// a frame ahead of stream.tap. An interrupt now takes effect between frames:
// the files hold whole frames in step, and the run says where it stopped.
TEST(QuarnelProgram, AnInterruptStopsTheRunBetweenFrames) {
    constexpr int frame_count = 80;
    scratch_dir frames;
    write_rgb_frame(frames, 1, 640, 480, texture);
    // All frames show the same picture, yet their records cannot be taken to be equal, because the
    // names differ and the interframe switches carry state on. Hence the full run below as a
    // reference.
    for (int n = 2; n <= frame_count; ++n) std::filesystem::copy_file(frames / frame_name(1), frames / frame_name(n));
    const std::vector<std::string> args = range_with_all_switches(1, frame_count);
    scratch_dir whole;
    std::filesystem::copy(frames.path(), whole.path());
    ASSERT_EQ(run_quarnel(whole, args).status, 0);
    const auto bin = stream_bin(whole), tap = stream_tap(whole);

    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        for (const char* threads : {"1", "2"}) {
            SCOPED_TRACE(testing::Message() << strsignal(signal_number) << ", " << threads << " thread(s)");
            scratch_dir dir;
            std::filesystem::copy(frames.path(), dir.path());
            test_support::run_options options;
            options.cwd = dir.path();
            options.environment = {std::string("QUARNEL_THREADS=") + threads};
            test_support::running_program quarnel(QUARNEL_PROGRAM, args, options);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            // Waits until two frames are reported, so that the signal arrives in the middle of the
            // work. The wait also ends if the program exits or after 60 seconds, so a fault cannot
            // hang the test; the checks on the count then fail.
            while (frames_done(quarnel.out()) < 2 && quarnel.running() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            quarnel.send(signal_number);
            const auto run = quarnel.finish(std::chrono::seconds(60));

            // The program must take the signal and end by itself with status 1, not be killed by
            // it.
            EXPECT_FALSE(run.signalled);
            EXPECT_EQ(run.status, 1);
            // Counted again at the end, since more frames may have been finished between the last
            // look and the stop.
            const std::size_t done = frames_done(run.out);
            ASSERT_GE(done, 2u);
            // A run that got through all frames would pass the comparisons below without having
            // been interrupted.
            ASSERT_LT(done, static_cast<std::size_t>(frame_count)) << "the run ended before the signal";
            EXPECT_EQ(last_line(run.out), std::string("ERROR: Interrupted (") + strsignal(signal_number) +
                                              "); stream.bin and stream.tap end with " +
                                              frame_name(static_cast<int>(done)) + "\n");
            // The files must be the start of the uninterrupted run's, cut at a whole frame and at
            // the same frame in both. Numbering starts at 1, so the count is also the last frame's
            // number.
            EXPECT_TRUE(stream_bin(dir) == bytes_of(bin, 0, done * bin_record));
            EXPECT_TRUE(stream_tap(dir) == bytes_of(tap, 0, done * tap_record));
        }
    }
}

// Found by a user: two runs started in one folder (make -j) mixed their
// frames in both files, and both ended with status 0. A run holds the files
// until it ends; a second run meanwhile is refused and writes nothing.
TEST(QuarnelProgram, ASecondRunInTheSameFolderIsRefusedWhileTheFirstRuns) {
    constexpr int frame_count = 60;
    scratch_dir dir;
    write_rgb_frame(dir, 1, 640, 480, texture);
    for (int n = 2; n <= frame_count; ++n) std::filesystem::copy_file(dir / frame_name(1), dir / frame_name(n));
    // Lies outside the first run's range, so any trace of it in the files could come only from the
    // second run.
    write_rgb_frame(dir, frame_count + 1, 64, 48, flat({200, 100, 50}));
    test_support::run_options options;
    options.cwd = dir.path();
    options.environment = {"QUARNEL_THREADS=1"};
    test_support::running_program first(QUARNEL_PROGRAM, range_with_all_switches(1, frame_count), options);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Once a frame has been reported, the first run has its output files open and in use, so the
    // second run is sure to meet them held.
    while (frames_done(first.out()) < 1 && first.running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto second = run_quarnel(dir, {std::to_string(frame_count + 1), std::to_string(frame_count + 1)});
    // Checked after the second run has ended. If the first were gone by then, the two might not
    // have overlapped, and the result would say nothing about the refusal.
    ASSERT_TRUE(first.running()) << "the first run ended before the second began";
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.out,
              "ERROR: stream.bin is in use by another run of quarnel in this folder; nothing was written. Wait for "
              "that run to end, or give each run a folder of its own\n");
    const auto run = first.finish(std::chrono::seconds(120));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(frames_done(run.out), static_cast<std::size_t>(frame_count));
    // Exactly the first run's frames: the refused run added nothing, and did not disturb the one
    // in progress either.
    EXPECT_EQ(stream_bin(dir).size(), frame_count * bin_record);
    EXPECT_EQ(stream_tap(dir).size(), frame_count * tap_record);
    const auto listing = test_support::list_tap(dir / "stream.tap");
    EXPECT_EQ(listing.checksums_passed, 2 * frame_count) << listing.text;

    // Once the first has ended, the second appends after its frames.
    EXPECT_EQ(run_quarnel(dir, {std::to_string(frame_count + 1), std::to_string(frame_count + 1)}).status, 0);
    // One frame more than before. The files are free again as soon as the first run has ended,
    // without any clearing up in between.
    EXPECT_EQ(stream_bin(dir).size(), (frame_count + 1) * bin_record);
}

}  // namespace
