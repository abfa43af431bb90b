#include "quarnel/png_frame.h"

#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/messages.h"

namespace quarnel {
namespace {

constexpr int signature_size = 8;

// libpng leaves the functions below through longjmp on damaged data, so
// none of them may own anything with a destructor.

bool read_info(png_structp png, png_infop info, std::FILE* file) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_sig_bytes(png, signature_size);
    png_read_info(png, info);
    return true;
}

// Every frame becomes 8-bit RGB: 16-bit samples lose their low byte, alpha
// is dropped, grey samples are scaled to the full 8-bit range (a 1-bit 1 is
// 255, a 2-bit 1 is 85) and palette indexes become their colour, as a
// picture viewer shows them.
bool set_rgb_transforms(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool read_row(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, row, nullptr);
    return true;
}

bool read_end(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, info);
    return true;
}

bool stop_requested(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

}  // namespace

png_frame::png_frame() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &messages_, common::on_png_error, common::on_png_warning);
    if (!png_) return;
    // No ancillary chunk matters to the frame's pixels, and libpng reads
    // some of them whole into memory even when their length is absurd: a
    // 1 KB frame could claim 2 GB for its sCAL. Skipped, they are only
    // read past.
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    info_ = png_create_info_struct(png_);
    if (info_) end_info_ = png_create_info_struct(png_);
    status_ = info_ && end_info_ ? setup::ready : setup::no_info_struct;
}

png_frame::~png_frame() {
    if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, end_info_ ? &end_info_ : nullptr);
}

png_frame::outcome png_frame::damaged() {
    const std::string reason = messages_.error.data();
    const std::string text = common::message(common::message_id::quarnel_png_damaged, {reason});
    std::snprintf(messages_.error.data(), messages_.error.size(), "%s", text.c_str());
    return outcome::damaged;
}

bool png_frame::read_header(std::FILE* file) {
    png_byte signature[signature_size];
    if (std::fread(signature, 1, signature_size, file) != signature_size ||
        png_sig_cmp(signature, 0, signature_size) != 0) {
        std::snprintf(messages_.error.data(), messages_.error.size(), "%s",
                      common::message_text(common::message_id::quarnel_not_png).data());
        return false;
    }
    if (!read_info(png_, info_, file)) return damaged(), false;
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0, compression = 0, filter = 0;
    png_get_IHDR(png_, info_, &width, &height, &depth, &type, &interlace, &compression, &filter);
    header_ = {width, height, depth == 16 ? 8 : depth, type & ~PNG_COLOR_MASK_ALPHA};
    return true;
}

png_frame::outcome png_frame::read_rows(const row_sink& sink, const std::atomic<bool>* stop) {
    if (!set_rgb_transforms(png_, info_)) return damaged();
    row_bytes_ = png_get_rowbytes(png_, info_);
    if (png_get_bit_depth(png_, info_) != 8 || png_get_channels(png_, info_) != 3 ||
        row_bytes_ != std::size_t{header_.width} * 3) {
        std::snprintf(messages_.error.data(), messages_.error.size(), "%s",
                      common::message_text(common::message_id::quarnel_png_not_rgb).data());
        return outcome::damaged;
    }
    const outcome rows = png_get_interlace_type(png_, info_) == PNG_INTERLACE_NONE ? read_rows_in_order(sink, stop)
                                                                                   : read_interlaced_rows(sink, stop);
    if (rows != outcome::done) return rows;
    return read_end(png_, info_) ? outcome::done : damaged();
}

png_frame::outcome png_frame::read_rows_in_order(const row_sink& sink, const std::atomic<bool>* stop) {
    std::vector<std::uint8_t> row(row_bytes_);
    for (std::uint32_t y = 0; y < header_.height; ++y) {
        if (stop_requested(stop)) return outcome::stopped;
        if (!read_row(png_, row.data())) return damaged();
        sink(y, row.data());
    }
    return outcome::done;
}

// Each of the seven passes adds pixels to rows all over the frame, so the
// rows are kept until the last pass; a row is taken only when the first
// pass that reaches it is being decoded.
png_frame::outcome png_frame::read_interlaced_rows(const row_sink& sink, const std::atomic<bool>* stop) {
    std::vector<std::unique_ptr<std::uint8_t[]>> rows(header_.height);
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
        for (std::uint32_t y = 0; y < header_.height; ++y) {
            if (stop_requested(stop)) return outcome::stopped;
            const bool in_pass = PNG_ROW_IN_INTERLACE_PASS(y, pass);
            if (in_pass && !rows[y]) rows[y] = std::make_unique<std::uint8_t[]>(row_bytes_);
            if (!read_row(png_, in_pass ? rows[y].get() : nullptr)) return damaged();
        }
    }
    for (std::uint32_t y = 0; y < header_.height; ++y) {
        sink(y, rows[y].get());
        rows[y].reset();
    }
    return outcome::done;
}

}  // namespace quarnel
