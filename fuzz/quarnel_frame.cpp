// One frame as quarnel handles it: read with libpng, cut to the centred 4:3
// region (once over the whole height, once with a y-size), reduced and
// taken through every later step with every switch on.

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "formats/zx_screen.h"
#include "fuzz/harness_support.h"
#include "quarnel/encoder.h"
#include "quarnel/png_frame.h"
#include "tape/tap_reader.h"

namespace fuzz {
namespace {

constexpr std::size_t signature_size = 8;
constexpr std::size_t chunk_overhead = 12;  // length, type, CRC

std::uint32_t big_endian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Mutations almost never keep a chunk's CRC right, and libpng stops at the
// first wrong one; with the CRCs mended the mutations reach the chunk data.
std::vector<std::uint8_t> with_mended_crcs(input bytes) {
    std::vector<std::uint8_t> png(bytes.begin(), bytes.end());
    std::size_t at = signature_size;
    while (at + chunk_overhead <= png.size()) {
        const std::size_t length = big_endian(&png[at]);
        if (length > png.size() - at - chunk_overhead) break;
        const std::uint8_t* typed = &png[at + 4];
        const auto crc = static_cast<std::uint32_t>(crc32(0, typed, static_cast<uInt>(length + 4)));
        std::uint8_t* stored = &png[at + 8 + length];
        for (int i = 0; i < 4; ++i) stored[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += chunk_overhead + length;
    }
    return png;
}

// libpng insists on the header chunk right after the signature.
bool announces_large_frame(const std::vector<std::uint8_t>& png) {
    if (png.size() < signature_size + 16) return false;
    const std::uint64_t width = big_endian(&png[16]);
    const std::uint64_t height = big_endian(&png[20]);
    return width * height > max_picture_pixels;
}

void check_luma_range(const quarnel::sample_grid& grid, const char* step) {
    for (int r = 0; r < quarnel::sample_rows; ++r) {
        for (int c = 0; c < quarnel::sample_columns; ++c) {
            const std::int32_t luma = grid.sample(r, c).luma;
            check(luma >= 0 && luma <= 255, step);
        }
    }
}

void check_averages(const quarnel::sample_grid& grid) {
    for (int r = 0; r < quarnel::sample_rows; ++r) {
        for (int c = 0; c < quarnel::sample_columns; ++c) {
            const quarnel::sample_cell& s = grid.sample(r, c);
            for (std::int32_t v : {s.red, s.green, s.blue}) check(v >= 0 && v <= 255, "channel average in 0..255");
        }
    }
}

void check_tap_record(const std::vector<std::uint8_t>& record) {
    const tape::tap_contents tap = tape::read_tap(record);
    check(tap.error.empty() && tap.blocks.size() == 2, "the frame's block pair reads back");
    for (const tape::block& b : tap.blocks) check(b.checksum_ok, "the frame's checksums are right");
}

// Every step after the reduction, in the program's order, all switches on.
void encode(std::int64_t used_area, quarnel::encoder_state& state) {
    quarnel::normalise_cells(used_area, state.grid, state.counts);
    check_averages(state.grid);
    check_luma_range(state.grid, "luma after normalising");
    quarnel::equalise_channels(state.grid, state.counts);
    check_averages(state.grid);
    quarnel::equalise_luma(state.grid, state.counts);
    check_luma_range(state.grid, "luma after equalising");
    quarnel::choose_attributes(state.grid, state.frame_attributes, quarnel::default_shrink_ceiling);
    check_luma_range(state.grid, "luma after the stretch");
    quarnel::smooth_attributes(state.frame_attributes, state.previous_attributes);
    for (std::uint8_t byte : state.frame_attributes) {
        const auto attribute = formats::zx_screen::attribute::of(byte);
        check(attribute.bright && !attribute.flash, "attributes bright, never flashing");
    }
    quarnel::bias_samples(state.grid, state.previous_luma);
    check_luma_range(state.grid, "luma after the bias");

    const quarnel::name_block name = quarnel::make_name_block(1);
    const quarnel::sample_block samples = quarnel::pack_samples(state.grid);
    check(quarnel::stream_record(state.frame_attributes, name, samples).size() == quarnel::stream_frame_size,
          "stream record size");
    const std::vector<std::uint8_t> tap = quarnel::tap_record(state.frame_attributes, samples);
    check(tap.size() == quarnel::tap_frame_size, "tape record size");
    check_tap_record(tap);
}

void reduce_and_encode(quarnel::png_frame& frame, std::optional<std::int32_t> y_size,
                       quarnel::encoder_state& state) {
    const quarnel::png_header header = frame.header();
    const quarnel::geometry_result fit = quarnel::compute_geometry(header.width, header.height, y_size);
    if (!fit.refusal.empty() || fit.too_narrow) return;
    const quarnel::frame_geometry& g = fit.geometry;
    check(g.x_offset >= 0 && g.y_offset >= 0, "region starts inside the frame");
    check(g.x_offset + g.used_width <= header.width && g.y_offset + g.used_height <= header.height,
          "region ends inside the frame");
    const std::vector<const std::uint8_t*>& rows = frame.rgb_rows();
    check(rows.size() == header.height, "one row pointer per frame row");
    quarnel::reduce_frame(g, rows, state.grid);
    encode(g.used_width * g.used_height, state);
}

}  // namespace

void quarnel_frame(input bytes) {
    const std::vector<std::uint8_t> png = with_mended_crcs(bytes);
    if (announces_large_frame(png)) return;
    common::unique_file file = memory_file(png);
    quarnel::png_frame frame;
    check(frame.status() == quarnel::png_frame::setup::ready, "libpng structures");
    if (!frame.read(file.get())) {
        check(!frame.error().empty(), "a refused frame says why");
        return;
    }
    const auto state = std::make_unique<quarnel::encoder_state>();
    reduce_and_encode(frame, std::nullopt, *state);
    // A y-size a little below the height, chosen by the input's last byte,
    // so that the offset band and its refusals are reached too.
    const std::int64_t height = frame.header().height;
    const std::int32_t y_size = static_cast<std::int32_t>(height - (bytes.empty() ? 0 : bytes.back() % 64));
    reduce_and_encode(frame, y_size, *state);
}

}  // namespace fuzz
