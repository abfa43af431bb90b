#include "quarnel/png_frame.h"

#include <csetjmp>

namespace quarnel {
namespace {

constexpr int signature_size = 8;

void on_png_error(png_structp png, png_const_charp message) {
    auto* text = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(text, png_frame::message_capacity, "%s", message);
    png_longjmp(png, 1);
}

// libpng leaves through longjmp on damaged data, so nothing here may own
// anything with a destructor; the rows it decoded belong to `info`.
bool read_whole_png(png_structp png, png_infop info, std::FILE* file) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_sig_bytes(png, signature_size);
    png_read_png(png, info, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_STRIP_ALPHA, nullptr);
    return true;
}

// A packed sample of `depth` bits (1, 2, 4 or 8), the leftmost in the high bits.
unsigned packed_sample(const png_byte* row, std::uint32_t x, int depth) {
    if (depth == 8) return row[x];
    const std::size_t bit = std::size_t{x} * static_cast<std::size_t>(depth);
    const unsigned shift = 8 - static_cast<unsigned>(depth) - static_cast<unsigned>(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << depth) - 1);
}

}  // namespace

png_frame::png_frame() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, message_.data(), on_png_error, nullptr);
    if (!png_) return;
    // No ancillary chunk matters to the frame's pixels under these
    // transforms, and libpng reads some of them whole into memory even when
    // their length is absurd: a 1 KB frame could claim 2 GB for its sCAL.
    // Skipped, they are only read past.
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    info_ = png_create_info_struct(png_);
    if (info_) end_info_ = png_create_info_struct(png_);
    status_ = info_ && end_info_ ? setup::ready : setup::no_info_struct;
}

png_frame::~png_frame() {
    if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, end_info_ ? &end_info_ : nullptr);
}

bool png_frame::read(std::FILE* file) {
    png_byte signature[signature_size];
    if (std::fread(signature, 1, signature_size, file) != signature_size ||
        png_sig_cmp(signature, 0, signature_size) != 0) {
        std::snprintf(message_.data(), message_.size(), "not a PNG file");
        return false;
    }
    if (read_whole_png(png_, info_, file)) return true;
    const std::string reason = message_.data();
    std::snprintf(message_.data(), message_.size(), "damaged or truncated PNG data (%s)", reason.c_str());
    return false;
}

png_header png_frame::header() const {
    png_header h;
    png_uint_32 width = 0, height = 0;
    int interlace = 0, compression = 0, filter = 0;
    png_get_IHDR(png_, info_, &width, &height, &h.bit_depth, &h.colour_type, &interlace,
                 &compression, &filter);
    h.width = width;
    h.height = height;
    return h;
}

const std::vector<const std::uint8_t*>& png_frame::rgb_rows() {
    if (!rows_.empty()) return rows_;
    const png_header h = header();
    if (h.colour_type == PNG_COLOR_TYPE_RGB && h.bit_depth == 8) {
        png_bytepp rows = png_get_rows(png_, info_);
        rows_.assign(rows, rows + h.height);
    } else {
        expand_to_rgb();
    }
    return rows_;
}

// Grey samples are scaled to the full 8-bit range (a 1-bit 1 is 255, a
// 2-bit 1 is 85) and palette indexes replaced by their colour, which is
// what a picture viewer shows; an index past the palette shows black.
void png_frame::expand_to_rgb() {
    const png_header h = header();
    png_bytepp rows = png_get_rows(png_, info_);
    png_colorp palette = nullptr;
    int palette_size = 0;
    if (h.colour_type == PNG_COLOR_TYPE_PALETTE) png_get_PLTE(png_, info_, &palette, &palette_size);
    const unsigned grey_scale = 255 / ((1u << h.bit_depth) - 1);

    const std::size_t row_size = std::size_t{h.width} * 3;
    expanded_.assign(row_size * h.height, 0);
    rows_.resize(h.height);
    for (std::uint32_t y = 0; y < h.height; ++y) {
        std::uint8_t* out = expanded_.data() + row_size * y;
        rows_[y] = out;
        for (std::uint32_t x = 0; x < h.width; ++x, out += 3) {
            const unsigned sample = packed_sample(rows[y], x, h.bit_depth);
            if (h.colour_type == PNG_COLOR_TYPE_PALETTE) {
                if (sample < static_cast<unsigned>(palette_size)) {
                    out[0] = palette[sample].red;
                    out[1] = palette[sample].green;
                    out[2] = palette[sample].blue;
                }
            } else {
                out[0] = out[1] = out[2] = static_cast<std::uint8_t>(sample * grey_scale);
            }
        }
    }
}

}  // namespace quarnel
