// The GIF writer's own failures: a picture off the palette, a frame of the
// wrong size, a file past its size limit; each stops the file with the
// reason, and nothing after it is taken.

#include <gtest/gtest.h>

#include "formats/palette.h"
#include "scrview/gif_writer.h"

namespace {

formats::palette grey_ramp() {
    formats::palette colours{};
    for (int i = 0; i < 16; ++i) colours[static_cast<std::size_t>(i)] = {i * 17, i * 17, i * 17};
    colours[15] = colours[0];  // a repeated entry, as black is in both ZX halves
    return colours;
}

TEST(GifWriter, PixelsBecomeTheirPaletteEntries) {
    const formats::palette colours = grey_ramp();
    render::picture image(3, 2);
    image.set(0, 0, colours[5]);
    image.set(1, 0, colours[14]);
    image.set(2, 1, colours[15]);  // found as entry 0, its first place
    const auto indices = scrview::palette_indices(image, colours);
    ASSERT_TRUE(indices);
    EXPECT_EQ(*indices, (std::vector<std::uint8_t>{5, 14, 0, 0, 0, 0}));
    image.set(1, 1, {1, 2, 3});
    EXPECT_FALSE(scrview::palette_indices(image, colours));
}

TEST(GifWriter, FailuresStopTheFileWithTheirReason) {
    const formats::palette colours = grey_ramp();
    {
        scrview::gif_writer gif(4, 4, colours, 1 << 20);
        EXPECT_TRUE(gif.add_frame(std::vector<std::uint8_t>(16, 3), 2).ok());
        EXPECT_EQ(gif.add_frame(std::vector<std::uint8_t>(15, 3), 2).error(), "a frame of the wrong size");
        EXPECT_EQ(gif.add_frame(std::vector<std::uint8_t>(16, 3), 2).error(), "a frame of the wrong size");
        EXPECT_EQ(gif.finish().error(), "a frame of the wrong size");
    }
    {
        // Header, table and loop extension fit in 100 bytes; a frame of noise does not.
        scrview::gif_writer gif(64, 64, colours, 100);
        std::vector<std::uint8_t> noise(64 * 64);
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 7 % 16);
        EXPECT_EQ(gif.add_frame(noise, 2).error(), "the GIF would grow past 100 bytes");
        EXPECT_FALSE(gif.finish().ok());
        EXPECT_LE(gif.bytes().size(), 100u);
    }
    {
        scrview::gif_writer gif(2, 1, colours, 1 << 20);
        EXPECT_TRUE(gif.add_frame({1, 2}, 8).ok());
        const common::result<void> finished = gif.finish();
        EXPECT_TRUE(finished.ok()) << finished.error();
        ASSERT_FALSE(gif.bytes().empty());
        EXPECT_EQ(gif.bytes().back(), 0x3B);  // the trailer
    }
}

}  // namespace
