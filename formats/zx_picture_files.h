#pragma once
// The picture files ZX Spectrum graphics editors, viewers and emulators
// exchange. Each holds screens exactly as zx_screen lays them out:
//   .scr  one standard screen, 8-line cells: 6912 bytes;
//   .ifl  one screen of 2-line cells: 9216 bytes (attributes 32 per pair of pixel rows);
//   .mlt  one screen of 1-line cells: 12288 bytes (attributes 32 per pixel row);
//   .img  two standard screens shown alternately: 13824 bytes, the even
//         screen's 6912 first, then the odd screen's.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/screen_pair.h"
#include "formats/zx_screen.h"

namespace formats::zx_picture_files {

inline constexpr int scr_cell_height = 8;
inline constexpr int ifl_cell_height = 2;
inline constexpr int mlt_cell_height = 1;
inline constexpr int img_cell_height = 8;
inline constexpr std::size_t img_size = 2 * zx_screen::screen_size(img_cell_height);  // 13824

// The two screens of a picture as one .img file. Throws
// std::invalid_argument unless both are standard screens.
std::vector<std::uint8_t> encode_img(std::span<const std::uint8_t> even, std::span<const std::uint8_t> odd);

// The screens of an .img file; nothing when its size is not img_size.
std::optional<formats::screen_pair> decode_img(std::span<const std::uint8_t> file);

}  // namespace formats::zx_picture_files
