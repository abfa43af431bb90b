#pragma once
// A photograph decoded as the programs decode it and scaled into the
// raster as they scale it, its whole width selected. The programs' tests
// decode with libjpeg (jpeg_fixture.cpp); the WebAssembly build of the
// core's tests, which has no libjpeg, reads what libjpeg made of the photo
// from a file written beside it (tests/web/wasm/scaled_photo_words.cpp).

#include <filesystem>
#include <memory>

#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/rgb_picture.h"
#include "parvolin/convert/scale.h"
#include "parvolin/convert/work_raster.h"

namespace parvolin_test {

void load_scaled_photo(const parvolin::conversion_request& config, const std::filesystem::path& path,
                       parvolin::work_raster& raster);

inline void scale_whole_width(const parvolin::conversion_request& config, const parvolin::source_picture& picture,
                              parvolin::work_raster& raster) {
    auto cells = std::make_unique<parvolin::cell_table>();
    parvolin::rgb_picture scaled_view(config.width(), config.height());
    parvolin::scale_selection(config, picture, {0, 0, static_cast<int>(picture.width)}, raster, *cells, scaled_view);
}

}  // namespace parvolin_test
