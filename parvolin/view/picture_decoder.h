#pragma once
// JPEG decoding of the pictures to convert, through libjpeg, with the
// library's failures turned into parvolin's own error path.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "parvolin/convert/display_buffer.h"
#include "parvolin/convert/work_raster.h"

namespace parvolin {

// Reads the header and starts decompression at full size in the library's
// default output colour space. Data the library cannot decode throws
// fatal_error (reported: the library has printed its message on standard
// error); recoverable damage only gets the library's warning.
class picture_decoder {
public:
    explicit picture_decoder(std::FILE* input);
    ~picture_decoder();
    picture_decoder(const picture_decoder&) = delete;
    picture_decoder& operator=(const picture_decoder&) = delete;

    std::uint32_t width() const { return info_.output_width; }
    std::uint32_t height() const { return info_.output_height; }
    int components() const { return info_.output_components; }

    // Decodes every scanline into the 0x00RRGGBB words of `picture` and the
    // display copy `view`, both of the decoder's size. Pictures of three or
    // more components give their first three samples as red, green and
    // blue; a grey picture gives its one sample to all three.
    void load_picture(source_picture& picture, display_buffer& view);

    // Reads what follows the last scanline; call after load_picture.
    void finish();

private:
    struct error_manager {
        jpeg_error_mgr base;  // first, so that the library's pointer leads back here
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };

    static void on_error_exit(j_common_ptr info);
    [[noreturn]] void throw_failure() const;

    error_manager errors_{};
    jpeg_decompress_struct info_{};
    bool created_ = false;
};

}  // namespace parvolin
