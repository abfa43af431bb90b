#pragma once
// Animated GIF files through giflib: one global colour table, frames of
// palette indices that each cover the whole picture, a delay per frame and
// endless looping. The file is built in memory, so that it reaches the
// output folder whole or not at all.

#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "formats/palette.h"
#include "render/picture.h"

namespace scrview {

// Each pixel's entry in `colours` (the first, where an entry repeats);
// nothing when a pixel has a colour the palette lacks.
std::optional<std::vector<std::uint8_t>> palette_indices(const render::picture& image, const formats::palette& colours);

class gif_writer {
public:
    // A GIF of width x height pixels over `colours` that loops for ever.
    // It may grow to `size_limit` bytes; a frame beyond fails.
    gif_writer(int width, int height, const formats::palette& colours, std::size_t size_limit);
    ~gif_writer();
    gif_writer(const gif_writer&) = delete;
    gif_writer& operator=(const gif_writer&) = delete;

    // One frame of width x height palette indices, rows from the top, shown
    // for `delay` hundredths of a second. giflib masks the indices in place,
    // hence the copy. Once anything failed, every call fails for the same
    // reason: giflib's words, or the size limit.
    common::result<void> add_frame(std::vector<std::uint8_t> indices, int delay);

    // Ends the file; fails when it, or anything before, failed.
    common::result<void> finish();

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    common::result<void> failed() const;
    static int write_out(GifFileType* gif, const GifByteType* data, int length);
    bool check(int result);
    void fail_with(int code);

    GifFileType* gif_ = nullptr;
    int width_;
    int height_;
    std::size_t size_limit_;
    bool too_large_ = false;
    std::vector<std::uint8_t> bytes_;
    std::string error_;  // the first failure
};

}  // namespace scrview
