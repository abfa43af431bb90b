// The WebAssembly build of the core's tests has no libjpeg: it reads what
// libjpeg made of each photo from PHOTO.rgb, written beside the test by
// the programs' own decoder (tests/web/decoded_words.cpp: "WIDTH HEIGHT\n",
// then red, green and blue bytes a pixel).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/parvolin/scaled_photo.h"

namespace parvolin_test {

void load_scaled_photo(const parvolin::conversion_request& config, const std::filesystem::path& path,
                       parvolin::work_raster& raster) {
    const std::string name = path.string() + ".rgb";
    std::ifstream file(name, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    unsigned width = 0;
    unsigned height = 0;
    int header = 0;
    const std::string head(bytes.begin(),
                           bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes.size(), 32)));
    if (std::sscanf(head.c_str(), "%u %u\n%n", &width, &height, &header) != 2 || header == 0 ||
        bytes.size() - static_cast<std::size_t>(header) != std::size_t{3} * width * height) {
        throw std::runtime_error("cannot read the decoded photo " + name);
    }
    parvolin::source_picture picture(width, height);
    const auto* rgb = reinterpret_cast<const unsigned char*>(bytes.data()) + header;
    for (std::uint32_t& word : picture.pixels) {
        word = static_cast<std::uint32_t>(rgb[0]) << 16 | static_cast<std::uint32_t>(rgb[1]) << 8 | rgb[2];
        rgb += 3;
    }
    scale_whole_width(config, picture, raster);
}

}  // namespace parvolin_test
