#include "parvolin/picture/picture_decoder.h"

#include <stdexcept>
#include <utility>

namespace parvolin {

// The library expects its error exit never to return. It jumps back to the
// setjmp in the member function that made the failing call, which then
// returns the failure; no C++ object lives in the library's frames that are
// skipped, nor in the member function between the setjmp and the call.
#define PARVOLIN_JPEG_GUARD()                            \
    do {                                                 \
        if (setjmp(errors_.jump) != 0) return failure(); \
    } while (false)

void picture_decoder::on_error_exit(j_common_ptr info) {
    auto* errors = reinterpret_cast<error_manager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Called for the warnings the library shows (the first of a picture). No
// exception may pass through the library's frames: a warning that cannot
// be kept is lost, not the picture.
void picture_decoder::on_output_message(j_common_ptr info) {
    auto* errors = reinterpret_cast<error_manager*>(info->err);
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    try {
        errors->warnings->emplace_back(text);
    } catch (...) {}
}

common::result<void> picture_decoder::failure() const {
    return common::failure{common::failure_kind::damaged, errors_.message};
}

picture_decoder::picture_decoder(std::FILE* input) : input_(input) {
    info_.err = jpeg_std_error(&errors_.base);
    errors_.base.error_exit = on_error_exit;
    errors_.base.output_message = on_output_message;
    errors_.warnings = &warnings_;
}

common::result<void> picture_decoder::read_header() {
    PARVOLIN_JPEG_GUARD();
    if (!created_) {
        jpeg_create_decompress(&info_);
        created_ = true;
        jpeg_stdio_src(&info_, input_);
    }
    jpeg_read_header(&info_, FALSE);
    jpeg_start_decompress(&info_);
    return {};
}

picture_decoder::~picture_decoder() {
    if (created_) jpeg_destroy_decompress(&info_);
}

common::result<void> picture_decoder::load_picture(source_picture& picture) {
    if (picture.width != width() || picture.height != height()) {
        throw std::invalid_argument("picture buffer does not have the decoded size");
    }
    // libjpeg keeps the count of components as an int; it is 1 to 4.
    const auto samples = static_cast<JDIMENSION>(components());
    const bool grey = samples < 3;
    PARVOLIN_JPEG_GUARD();
    JSAMPARRAY row =
        (*info_.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info_), JPOOL_IMAGE, width() * samples, 1);
    while (info_.output_scanline < info_.output_height) {
        const JDIMENSION y = info_.output_scanline;
        if (jpeg_read_scanlines(&info_, row, 1) != 1) break;
        const JSAMPLE* sample = row[0];
        std::uint32_t* words = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        for (JDIMENSION x = 0; x < width(); ++x, sample += samples) {
            const int red = sample[0];
            const int green = grey ? sample[0] : sample[1];
            const int blue = grey ? sample[0] : sample[2];
            words[x] = static_cast<std::uint32_t>((red << 16) + (green << 8) + blue);
        }
    }
    return {};
}

common::result<void> picture_decoder::finish() {
    PARVOLIN_JPEG_GUARD();
    jpeg_finish_decompress(&info_);
    return {};
}

std::vector<std::string> picture_decoder::take_warnings() { return std::exchange(warnings_, {}); }

}  // namespace parvolin
