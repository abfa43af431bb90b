// Writes what the programs' JPEG decoder (libjpeg, through
// parvolin::load_picture) makes of a photo, as the web page's test wants
// it: "WIDTH HEIGHT\n", then three bytes, red, green and blue, a pixel.
// Usage: decoded_words PHOTO OUT

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/unique_file.h"
#include "parvolin/picture/picture_sequence.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: decoded_words PHOTO OUT\n");
        return 2;
    }
    const parvolin::loaded_picture loaded = parvolin::load_picture(argv[1]);
    if (!loaded.picture || !loaded.decoding) {
        std::fprintf(stderr, "decoded_words: %s: %s\n", argv[1],
                     loaded.decoding ? "not decoded" : loaded.decoding.error().c_str());
        return 1;
    }
    const parvolin::source_picture& picture = *loaded.picture;
    std::vector<std::uint8_t> bytes;
    const std::string header = std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n";
    bytes.assign(header.begin(), header.end());
    for (const std::uint32_t word : picture.pixels) {
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                                   static_cast<std::uint8_t>(word)});
    }
    common::unique_file out = common::open_file(argv[2], "wb");
    if (!out || !common::write_bytes(out.get(), bytes) || !common::close_checked(out)) {
        std::fprintf(stderr, "decoded_words: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
