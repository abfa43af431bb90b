/*
 * Builds PNG data piece by piece in byte vectors. A chunk is appended as its data length, type,
 * data and CRC, with both numbers big-endian and the CRC taken by zlib over the type and data just
 * appended. Compressed zeros are made separately, as a stream that a caller can pass on as chunk
 * data.
 */
#include "tests/support/png_builder.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace test_support {

void append_big_endian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void store_big_endian(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t png_chunk_crc(std::span<const std::uint8_t> type_and_data) {
    return static_cast<std::uint32_t>(crc32(0, type_and_data.data(), static_cast<uInt>(type_and_data.size())));
}

void append_png_chunk(std::vector<std::uint8_t>& png, std::string_view type, std::span<const std::uint8_t> data) {
    if (type.size() != 4) throw std::invalid_argument("a chunk type has four letters");
    append_big_endian(png, static_cast<std::uint32_t>(data.size()));
    // The CRC leaves out the length field, so it starts from here. An index stays good when the
    // inserts below reallocate the vector; an iterator would not.
    const std::size_t typed = png.size();
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    append_big_endian(png, png_chunk_crc(std::span(png).subspan(typed)));
}

std::vector<std::uint8_t> deflated_zeros(std::uint64_t count) {
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit");
    std::vector<std::uint8_t> zeros(std::size_t{1} << 20, 0);
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> buffer(std::size_t{1} << 16);
    int status = Z_OK;
    do {
        const std::uint64_t chunk = std::min<std::uint64_t>(count, zeros.size());
        stream.next_in = zeros.data();
        stream.avail_in = static_cast<uInt>(chunk);
        count -= chunk;
        // A count of 2.5 MiB goes in as 1, 1 and 0.5 MiB, the last with Z_FINISH. A count of 0
        // finishes at once and still gives a valid, empty stream.
        const int flush = count == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer may mean that deflate holds more, so it is called again until it
        // leaves room.
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&stream, flush);
            out.insert(out.end(), buffer.begin(), buffer.end() - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (count > 0 || status != Z_STREAM_END);
    deflateEnd(&stream);
    return out;
}

}  // namespace test_support
