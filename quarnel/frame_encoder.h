#pragma once
// One frame's way through the encoder, in two halves.
//
// `prepare_frame` does everything that depends on the frame alone: it reads
// and reduces the PNG and takes the samples through normalisation, the
// equalisations and the attribute choice with its stretch. Frames may be
// prepared in any order and on any thread.
//
// `finish_frame` does what carries over from frame to frame (the attribute
// smoothing and the sample bias) and makes the frame's two records. Frames
// are finished one after another in frame order.
//
// What a frame prints is kept as text with it, so that it comes out in frame
// order wherever the frame was prepared, and a failure is kept with the text
// printed before it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "quarnel/command_line.h"
#include "quarnel/frame_records.h"
#include "quarnel/samples.h"

namespace quarnel {

// The tables one frame fills.
struct frame_tables {
    sample_grid grid;
    histograms counts;
    attribute_table attributes{};
};

struct prepared_frame {
    name_block name{};
    std::string warnings;        // libpng's, for standard error
    std::string progress;        // the start of the frame's progress line
    std::exception_ptr failure;  // why the frame cannot be used; `progress` is what came before
    std::unique_ptr<frame_tables> tables;
};

// Prepares frame `number`, read from "%08d.png" in the working folder.
// Never throws: every failure, lack of memory included, is kept in the
// frame. When `stop` is set while the frame is decoded, the frame is given
// up and fails.
prepared_frame prepare_frame(std::int32_t number, const command_line& line,
                             const std::atomic<bool>* stop = nullptr) noexcept;

// The same steps for a frame file that is already open; throws `error`.
void prepare_frame_from(std::FILE* file, const command_line& line, prepared_frame& frame,
                        const std::atomic<bool>* stop = nullptr);

// A picture decoded already, 8 bits per channel: `height` rows of `width`
// RGB pixels, row y starting at `rgb` + y x `stride`.
struct rgb_picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const std::uint8_t* rgb = nullptr;
    std::ptrdiff_t stride = 0;
};

// The same steps for such a picture (a film's frame), which reduces to the
// samples a PNG file of the same pixels gives; throws `error`.
void prepare_frame_from(const rgb_picture& picture, const command_line& line, prepared_frame& frame);

// What carries over from frame to frame; zero at the start of every run.
struct interframe_state {
    luma_table previous_luma{};
    attribute_table previous_attributes{};
};

struct finished_frame {
    std::string progress;  // the rest of the progress line up to the file name
    std::vector<std::uint8_t> bin_record;
    std::vector<std::uint8_t> tap_record;
};

// Throws the frame's failure when it has one.
finished_frame finish_frame(prepared_frame& frame, const command_line& line, interframe_state& history);

// The words that end a frame's progress line once it is in both files.
std::string frame_done(const prepared_frame& frame);

}  // namespace quarnel
