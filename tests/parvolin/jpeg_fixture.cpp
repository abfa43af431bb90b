/*
 * Writes small test JPEGs with libjpeg and reads them back through the program's own decoder. The
 * writer asks a callback for each sample, line by line, so a test can state a picture as a
 * formula. The reader turns failed decoding steps into exceptions, and the scaling helper feeds
 * its picture straight into a work raster. Failures to open a file also throw.
 */
#include "tests/parvolin/jpeg_fixture.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "common/result.h"
#include "common/unique_file.h"
#include "parvolin/picture/picture_decoder.h"

namespace parvolin_test {

void write_jpeg(const std::filesystem::path& path, int width, int height, int components, J_COLOR_SPACE space,
                const sample_source& sample) {
    common::unique_file file = common::open_file(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path.string());
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before jpeg_create_compress, which can already report
    // errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    // The defaults depend on in_color_space, so that is set first; quality comes after, because
    // the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width * components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < components; ++k) row[static_cast<std::size_t>(x * components + k)] = sample(x, y, k);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffered bytes may reach the disk only on closing, so a failure here counts as a failed
    // write.
    if (!common::close_checked(file)) throw std::runtime_error("cannot write " + path.string());
}

decoded decode(const std::filesystem::path& path) {
    common::unique_file file = common::open_file(path.c_str(), "rb");
    if (!file) throw std::runtime_error("cannot open " + path.string());
    parvolin::picture_decoder decoder(file.get());
    const auto fail_on = [&](const common::result<void>& step) {
        if (!step) throw std::runtime_error("cannot decode " + path.string() + ": " + step.error());
    };
    fail_on(decoder.read_header());
    // The size and component count come from the header, so read_header must have succeeded before
    // the picture is allocated.
    decoded result{parvolin::source_picture(decoder.width(), decoder.height()), decoder.components()};
    fail_on(decoder.load_picture(result.picture));
    fail_on(decoder.finish());
    return result;
}

void load_scaled_photo(const parvolin::conversion_request& config, const std::filesystem::path& path,
                       parvolin::work_raster& raster) {
    scale_whole_width(config, decode(path).picture, raster);
}

}  // namespace parvolin_test
