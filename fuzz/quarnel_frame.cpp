// One frame as quarnel handles it, through the program's own frame steps:
// read with libpng, cut to the centred 4:3 region (once over the whole
// height, once with a y-size), reduced and taken through every later step
// with every switch on.

#include "tests/support/png_builder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "formats/zx_screen.h"
#include "fuzz/harness_support.h"
#include "quarnel/error.h"
#include "quarnel/frame_encoder.h"
#include "quarnel/frame_records.h"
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
        const std::uint32_t crc = test_support::png_chunk_crc(std::span(png).subspan(at + 4, length + 4));
        test_support::store_big_endian(&png[at + 8 + length], crc);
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
    check(tap.end.ok() && tap.blocks.size() == 2, "the frame's block pair reads back");
    for (const tape::block& b : tap.blocks) check(b.checksum_ok, "the frame's checksums are right");
}

// Every switch on, so that every step of the program's frame runs.
quarnel::command_line all_switches(std::optional<std::int32_t> y_size) {
    quarnel::command_line line;
    line.equ = line.frm = line.col = line.avg = true;
    line.y_size = y_size;
    return line;
}

// The frame as the program prepares and finishes it; false when it is refused.
bool encode(input png, std::optional<std::int32_t> y_size, quarnel::interframe_state& history) {
    const quarnel::command_line line = all_switches(y_size);
    common::unique_file file = memory_file(png);
    quarnel::prepared_frame frame;
    frame.name = quarnel::make_name_block(1);
    try {
        quarnel::prepare_frame_from(file.get(), line, frame);
    } catch (const quarnel::error& refusal) {
        check(std::strlen(refusal.what()) > 0, "a refused frame says why");
        return false;
    }
    check(frame.progress.rfind("Image ", 0) == 0, "the progress line starts with the image print");
    check_averages(frame.tables->grid);
    check_luma_range(frame.tables->grid, "luma after the stretch");
    const quarnel::finished_frame finished = quarnel::finish_frame(frame, line, history);
    check(finished.progress == "avg, frm, ", "the interframe steps show in order");
    for (std::uint8_t byte : frame.tables->attributes) {
        const auto attribute = formats::zx_screen::attribute::of(byte);
        check(attribute.bright && !attribute.flash, "attributes bright, never flashing");
    }
    check_luma_range(frame.tables->grid, "luma after the bias");
    check(finished.bin_record.size() == quarnel::stream_frame_size, "stream record size");
    check(finished.tap_record.size() == quarnel::tap_frame_size, "tape record size");
    check_tap_record(finished.tap_record);
    return true;
}

}  // namespace

void quarnel_frame(input bytes) {
    const std::vector<std::uint8_t> png = with_mended_crcs(bytes);
    if (announces_large_frame(png)) return;
    const auto history = std::make_unique<quarnel::interframe_state>();
    if (!encode(png, std::nullopt, *history)) return;
    // A y-size a little below the height, chosen by the input's last byte,
    // so that the offset band and its refusals are reached too.
    const std::int64_t height = big_endian(&png[20]);
    const std::int32_t y_size = static_cast<std::int32_t>(height - (bytes.empty() ? 0 : bytes.back() % 64));
    encode(png, y_size, *history);
}

}  // namespace fuzz
