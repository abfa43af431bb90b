#pragma once
// Reading one PNG frame with libpng, row by row: 16-bit samples and alpha
// stripped, grey and palette pictures expanded by libpng to 8-bit RGB. Only
// the rows being decoded are held, so memory grows with the data actually
// read, never with what a header claims; an interlaced frame, whose rows
// arrive in seven passes, is held whole, each row taken as its first
// pass reaches it.

#include <png.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "common/png_messages.h"

namespace quarnel {

struct png_header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 0;    // as after stripping 16-bit samples and alpha alone:
    int colour_type = 0;  // palette and grey frames keep their own type and depth
};

// Receives frame row `y` (counted from 0 at the top) as 3 bytes per pixel.
using row_sink = std::function<void(std::uint32_t y, const std::uint8_t* rgb)>;

class png_frame {
public:
    enum class setup { ready, no_read_struct, no_info_struct };
    enum class outcome { done, damaged, stopped };

    png_frame();
    ~png_frame();
    png_frame(const png_frame&) = delete;
    png_frame& operator=(const png_frame&) = delete;

    setup status() const { return status_; }

    // Reads the signature and the chunks up to the image data. False on
    // damaged or foreign data, and error() tells libpng's reason.
    bool read_header(std::FILE* file);
    png_header header() const { return header_; }

    // After read_header(): decodes every row from the top, hands each to
    // `sink`, then reads the chunks after the image data. `damaged` comes
    // with error() telling why; `stopped` when `stop` was set between two
    // rows. Exceptions from `sink` pass through.
    outcome read_rows(const row_sink& sink, const std::atomic<bool>* stop = nullptr);

    std::string error() const { return messages_.error.data(); }
    // libpng's warnings about this frame, one "libpng warning: ..." line
    // each, for the caller to show when the frame's turn comes.
    const std::string& warnings() const { return messages_.warnings; }

private:
    outcome read_rows_in_order(const row_sink& sink, const std::atomic<bool>* stop);
    outcome read_interlaced_rows(const row_sink& sink, const std::atomic<bool>* stop);
    outcome damaged();

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    png_infop end_info_ = nullptr;
    setup status_ = setup::no_read_struct;
    png_header header_;
    std::size_t row_bytes_ = 0;
    // Warnings are kept with the frame so that they come out at its turn.
    common::png_messages messages_;
};

}  // namespace quarnel
