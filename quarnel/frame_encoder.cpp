/*
 * Turns a picture, read from a PNG file or decoded already, into sample and attribute tables and
 * then into the frame's two records. Both kinds of picture feed their rows to a reducer and meet
 * in finish_preparing(), so they share the same messages, refusals and steps. Preparing works on
 * its own frame alone, while finishing also uses the history handed from frame to frame and so
 * depends on the order. prepare_frame() stores a failure in the frame, and finish_frame() throws
 * it again.
 */
#include "quarnel/frame_encoder.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

#include "common/messages.h"
#include "common/unique_file.h"
#include "quarnel/attributes.h"
#include "quarnel/equalise.h"
#include "quarnel/error.h"
#include "quarnel/interframe.h"
#include "quarnel/png_frame.h"
#include "quarnel/reduce.h"

namespace quarnel {
namespace {

// Building the message takes memory too; if that fails, the exception it raised is kept instead,
// so the frame always has a failure to show.
std::exception_ptr out_of_memory(const char* file_name) noexcept {
    try {
        return std::make_exception_ptr(
            error(common::message(common::message_id::quarnel_no_memory_for_frame, {file_name})));
    } catch (...) {
        return std::current_exception();
    }
}

// libpng's warnings stay with the frame however its reading ends.
struct warnings_keeper {
    prepared_frame& frame;
    const png_frame& png;
    // This also runs while an exception is leaving the function, when a second one escaping would
    // end the process.
    ~warnings_keeper() {
        try {
            frame.warnings = png.warnings();
        } catch (...) {
            // No memory to keep them: they are lost, the frame's outcome is not.
        }
    }
};

// What follows the reduction, for frames of either kind: the progress
// words, the refusals of the region, and the steps over the samples.
void finish_preparing(const png_header& header, const geometry_result& fit, frame_reducer* reducer,
                      const command_line& line, prepared_frame& frame) {
    // The header's figures as C ints, as the line has always shown them.
    frame.progress =
        common::message((header.colour_type & PNG_COLOR_MASK_COLOR) ? common::message_id::quarnel_image_rgb
                                                                    : common::message_id::quarnel_image_non_rgb,
                        {std::to_string(static_cast<int>(header.width)),
                         std::to_string(static_cast<int>(header.height)), std::to_string(header.bit_depth)});
    // Checked only now, so that the progress text already gives the picture's size when the region
    // is refused. The narrow case below likewise comes after the used size.
    if (!fit.refusal.empty()) throw error(fit.refusal);
    const frame_geometry& geometry = fit.geometry;
    frame.progress +=
        common::message(common::message_id::quarnel_used_size,
                        {std::to_string(static_cast<int>(geometry.used_width)),
                         std::to_string(static_cast<int>(geometry.used_height)), std::to_string(line.shrink_ceiling)});
    if (fit.too_narrow) throw error(common::message(common::message_id::quarnel_cannot_scale));
    // Past both refusals usable() was true, so the caller made a reducer and the pointer is not
    // null.
    reducer->finish();

    frame_tables& tables = *frame.tables;
    // The order counts: the equalisations work on the grid and counts as this call leaves them,
    // and the attributes are chosen from the samples after any equalisation.
    normalise_cells(geometry.used_width * geometry.used_height, tables.grid, tables.counts);
    if (line.col) {
        frame.progress += common::message_text(common::message_id::quarnel_col_step);
        equalise_channels(tables.grid, tables.counts);
    }
    if (line.equ) {
        frame.progress += common::message_text(common::message_id::quarnel_equ_step);
        equalise_luma(tables.grid, tables.counts);
    }
    choose_attributes(tables.grid, tables.attributes, line.shrink_ceiling);
}

// The same two conditions under which finish_preparing() throws; the callers make a reducer only
// when neither holds.
bool usable(const geometry_result& fit) { return fit.refusal.empty() && !fit.too_narrow; }

}  // namespace

void prepare_frame_from(std::FILE* file, const command_line& line, prepared_frame& frame,
                        const std::atomic<bool>* stop) {
    png_frame png;
    if (png.status() == png_frame::setup::no_read_struct)
        throw error(common::message(common::message_id::quarnel_png_read_struct));
    if (png.status() == png_frame::setup::no_info_struct)
        throw error(common::message(common::message_id::quarnel_png_info_struct));
    // Declared after `png`, so it is destroyed first and can still read the warnings. It stands
    // before the header is read, so that warnings from there are kept as well.
    const warnings_keeper keeper{frame, png};
    const char* file_name = frame.name.data();
    // A lambda, so that png.error() is read when the failure happens and not here.
    const auto damaged = [&] {
        return error(common::message(common::message_id::quarnel_cannot_decode_frame, {file_name, png.error()}));
    };
    if (!png.read_header(file)) throw damaged();

    // A frame whose region cannot be used is still decoded to its end, so
    // that damage anywhere in it is what gets reported, as for any frame.
    const png_header header = png.header();
    const geometry_result fit = compute_geometry(header.width, header.height, line.y_size);
    frame.tables = std::make_unique<frame_tables>();
    std::optional<frame_reducer> reducer;
    // The reducer fills the grid inside frame.tables, so the tables are made before it and must
    // stay in place until its finish().
    if (usable(fit)) reducer.emplace(fit.geometry, frame.tables->grid);
    const png_frame::outcome decoded = png.read_rows(
        [&reducer](std::uint32_t y, const std::uint8_t* rgb) {
            if (reducer) reducer->add_row(y, rgb);
        },
        stop);
    // A stopped or damaged frame leaves before finish_preparing(), so it has no progress text,
    // only its failure.
    if (decoded == png_frame::outcome::stopped)
        throw error(common::message(common::message_id::quarnel_reading_stopped, {file_name}));
    if (decoded == png_frame::outcome::damaged) throw damaged();
    finish_preparing(header, fit, reducer ? &*reducer : nullptr, line, frame);
}

void prepare_frame_from(const rgb_picture& picture, const command_line& line, prepared_frame& frame) {
    // Described as an 8-bit RGB PNG, so that the progress text and the geometry come out as for a
    // file of the same pixels.
    const png_header header{picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB};
    const geometry_result fit = compute_geometry(header.width, header.height, line.y_size);
    frame.tables = std::make_unique<frame_tables>();
    std::optional<frame_reducer> reducer;
    // The picture is already decoded, so an unusable region needs no pass over the rows: there is
    // no damage left to find. finish_preparing() then throws the refusal.
    if (usable(fit)) {
        reducer.emplace(fit.geometry, frame.tables->grid);
        for (std::uint32_t y = 0; y < picture.height; ++y) reducer->add_row(y, picture.rgb + y * picture.stride);
    }
    finish_preparing(header, fit, reducer ? &*reducer : nullptr, line, frame);
}

prepared_frame prepare_frame(std::int32_t number, const command_line& line, const std::atomic<bool>* stop) noexcept {
    prepared_frame frame;
    frame.name = make_name_block(number);
    try {
        const common::unique_file file = common::open_file(frame.name.data(), "rb");
        // The frame's name after the words every run has printed, so that
        // the line still begins as it always did.
        if (!file)
            throw error(common::message(common::message_id::quarnel_cannot_open_frame,
                                        {frame.name.data(), std::strerror(errno)}));
        prepare_frame_from(file.get(), line, frame, stop);
    } catch (const std::bad_alloc&) {
        // Dropping the tables first gives back memory that building the message may need.
        frame.tables.reset();
        frame.failure = out_of_memory(frame.name.data());
    } catch (...) {
        // Half-filled tables are dropped, while the warnings and progress gathered so far stay
        // with the frame.
        frame.tables.reset();
        frame.failure = std::current_exception();
    }
    return frame;
}

finished_frame finish_frame(prepared_frame& frame, const command_line& line, interframe_state& history) {
    // Comes before all else because a failed frame may have no tables; it also leaves the history
    // as the last good frame left it.
    if (frame.failure) std::rethrow_exception(frame.failure);
    frame_tables& tables = *frame.tables;
    finished_frame finished;
    if (line.avg) {
        finished.progress += common::message_text(common::message_id::quarnel_avg_step);
        smooth_attributes(tables.attributes, history.previous_attributes);
    }
    if (line.frm) {
        finished.progress += common::message_text(common::message_id::quarnel_frm_step);
        bias_samples(tables.grid, history.previous_luma);
    }
    // Packed after the bias, so both records carry the same final samples.
    const sample_block samples = pack_samples(tables.grid);
    finished.bin_record = stream_record(tables.attributes, frame.name, samples);
    // The samples are shared with the record above, but the frame's name goes into that one only.
    finished.tap_record = tap_record(tables.attributes, samples);
    return finished;
}

std::string frame_done(const prepared_frame& frame) {
    return common::message(common::message_id::quarnel_frame_done, {frame.name.data()}) + "\n";
}

}  // namespace quarnel
