#include "parvolin/output/screen_file.h"

namespace parvolin {
namespace {

constexpr std::uint16_t zx_display_memory = 16384;
constexpr std::uint16_t header_parameter = 32768;

std::uint8_t bitmap_byte(const settings& config, const cell_table& cells, int screen, int y, int column) {
    const cell& source = cells.at(y / config.attr_height, column);
    return source.bitmap[static_cast<std::size_t>(screen)][static_cast<std::size_t>(y % config.attr_height)];
}

void append_attributes(const settings& config, const cell_table& cells, int screen,
                       std::vector<std::uint8_t>& out) {
    for (int row = 0; row < used_cell_rows(config); ++row) {
        for (int col = 0; col < used_cell_columns(config); ++col) {
            out.push_back(cells.at(row, col).attr[static_cast<std::size_t>(screen)]);
        }
    }
}

// The display file interleaves character rows: the screen's three thirds
// each hold the first pixel line of their 8 character rows, then the
// second, and so on.
void append_zx_bitmap(const settings& config, const cell_table& cells, int screen, std::vector<std::uint8_t>& out) {
    for (int third = 0; third < 3; ++third) {
        for (int pixel_line = 0; pixel_line < 8; ++pixel_line) {
            for (int char_row = 0; char_row < 8; ++char_row) {
                const int y = 64 * third + 8 * char_row + pixel_line;
                for (int column = 0; column < 32; ++column) out.push_back(bitmap_byte(config, cells, screen, y, column));
            }
        }
    }
}

// The VIC-II bitmap stores each 8 x 8 character's eight lines together,
// characters left to right along a character row.
void append_c64_bitmap(const settings& config, const cell_table& cells, int screen, std::vector<std::uint8_t>& out) {
    for (int char_row = 0; char_row < 25; ++char_row) {
        for (int column = 0; column < 40; ++column) {
            for (int pixel_line = 0; pixel_line < 8; ++pixel_line) {
                out.push_back(bitmap_byte(config, cells, screen, 8 * char_row + pixel_line, column));
            }
        }
    }
}

}  // namespace

tape::tape_header prepare_tape_header(const settings& config) {
    tape::tape_header header = tape::make_code_header("Parvolin \xAA", 0, zx_display_memory, header_parameter);
    // Bitmap plus attributes: both lengths are whole multiples of 256.
    const auto high = static_cast<std::uint8_t>(config.width * config.height / 2048 / config.attr_height + 24);
    header[tape::data_length_offset + 1] = high;
    header[tape::data_block_length_offset + 1] = high;
    header[tape::header_checksum_offset] ^= high;
    return header;
}

std::vector<std::uint8_t> screen_bytes(const settings& config, const cell_table& cells, int screen) {
    std::vector<std::uint8_t> bytes;
    const int bitmap_size = config.width * config.height / 8;
    bytes.reserve(static_cast<std::size_t>(bitmap_size + bitmap_size / config.attr_height));
    if (config.vic) {
        append_c64_bitmap(config, cells, screen, bytes);
    } else {
        append_zx_bitmap(config, cells, screen, bytes);
    }
    append_attributes(config, cells, screen, bytes);
    return bytes;
}

std::vector<std::uint8_t> encode_screens(const settings& config, const tape::tape_header& header,
                                         const cell_table& cells) {
    std::vector<std::uint8_t> out;
    for (int screen : {1, 0}) {
        const std::vector<std::uint8_t> bytes = screen_bytes(config, cells, screen);
        if (config.vic) {
            out.insert(out.end(), bytes.begin(), bytes.end());
        } else {
            tape::append_block_pair(out, header, bytes);
        }
    }
    return out;
}

common::unique_file open_output_file(const settings& config) {
    common::unique_file file = common::open_file(config.out_name.c_str(), "ab");
    if (!file) err("Cannot open output file");
    return file;
}

void write_screens(const settings& config, const tape::tape_header& header, const cell_table& cells,
                   std::FILE* file, std::FILE* out) {
    const std::vector<std::uint8_t> bytes = encode_screens(config, header, cells);
    const std::int64_t size = common::file_size(file);
    // A full disk often shows only when the buffer is flushed. Half a
    // picture left behind would put every picture a later run appends out
    // of step with the blocks, so the file goes back to its last whole one.
    if (!common::write_bytes(file, bytes) || !common::flush_checked(file)) {
        common::cut_back(file, size);
        err("Cannot write output file");
    }
    std::fprintf(out, "saved.\n");
}

}  // namespace parvolin
