#pragma once
// JPEG decoding of the pictures to convert, through libjpeg, with the
// library's failures returned as values.

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "common/result.h"
#include "parvolin/convert/source_picture.h"

namespace parvolin {

// Decodes at full size in the library's default output colour space.
// Data the library cannot decode fails the call with the library's
// message, after which the picture is done with; recoverable damage gives
// only warnings. Nothing is printed: the caller decides where the
// library's messages go and when.
class picture_decoder {
public:
    // Reads from `input`, which stays open while the decoder lives.
    explicit picture_decoder(std::FILE* input);
    ~picture_decoder();
    picture_decoder(const picture_decoder&) = delete;
    picture_decoder& operator=(const picture_decoder&) = delete;

    // Sets the library up, reads the header and starts decompression; the
    // size is known then.
    common::result<void> read_header();

    std::uint32_t width() const { return info_.output_width; }
    std::uint32_t height() const { return info_.output_height; }
    int components() const { return info_.output_components; }

    // Decodes every scanline into the 0x00RRGGBB words of `picture`, which
    // has the decoder's size. Pictures of three or more components give
    // their first three samples as red, green and blue; a grey picture
    // gives its one sample to all three.
    common::result<void> load_picture(source_picture& picture);

    // Reads what follows the last scanline; call after load_picture.
    common::result<void> finish();

    // The warnings about damage the library recovered from since the last
    // call, as it words them; like the library, only the first of a
    // picture is kept.
    std::vector<std::string> take_warnings();

private:
    struct error_manager {
        jpeg_error_mgr base;  // first, so that the library's pointer leads back here
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
        std::vector<std::string>* warnings;
    };

    static void on_error_exit(j_common_ptr info);
    static void on_output_message(j_common_ptr info);
    common::result<void> failure() const;

    std::FILE* input_;
    std::vector<std::string> warnings_;
    error_manager errors_{};
    jpeg_decompress_struct info_{};
    bool created_ = false;
};

}  // namespace parvolin
