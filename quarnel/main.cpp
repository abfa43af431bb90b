// quarnel: numbered PNG frames in, a ZX Spectrum video stream out.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "common/unique_file.h"
#include "quarnel/command_line.h"
#include "quarnel/encoder.h"
#include "quarnel/png_frame.h"
#include "quarnel/stream_files.h"

namespace {

constexpr const char* usage_text =
    "first last [equ|- [frm|- [shr|- [col|- avg|- [y-size]]]]]\n"
    "first\tnumber, the first xxxxxxxx.png to process\n"
    "last\tnumber, the last xxxxxxxx.png to process\n"
    "equ\tswitch, turn on luminance equalisation\n"
    "frm\tswitch, turn on interframe error-correcting bias\n"
    "shr\tnumber, set the range-shrink ceiling\n"
    "col\tswitch, turn on RGB separate qualisation\n"
    "avg\tswitch, turn on interframe error-correcting attributsmooth\n"
    "y-size\tnumber, the real y-size, taken from image";

[[noreturn]] void err(const std::string& message) {
    std::printf("ERROR: %s\n", message.c_str());
    std::exit(1);
}

// Reads the frame and reduces it into the sample grid; returns the used
// area. Everything that can go wrong with the frame's file happens here,
// before the frame writes anything.
std::int64_t read_and_reduce(const char* file_name, const quarnel::command_line& line,
                     quarnel::encoder_state& state) {
    common::unique_file file = common::open_file(file_name, "rb");
    if (!file) err("Cannot open file");
    quarnel::png_frame frame;
    if (frame.status() == quarnel::png_frame::setup::no_read_struct) err("PNG readstruct failed");
    if (frame.status() == quarnel::png_frame::setup::no_info_struct) err("PNG infostruct failed");
    if (!frame.read(file.get())) err(std::string("Cannot decode ") + file_name + ": " + frame.error());

    const quarnel::png_header header = frame.header();
    std::printf("Image %dx%d, %d-bit %s, ", static_cast<int>(header.width), static_cast<int>(header.height),
                header.bit_depth, (header.colour_type & PNG_COLOR_MASK_COLOR) ? "RGB" : "nonRGB");

    const quarnel::geometry_result fit = quarnel::compute_geometry(header.width, header.height, line.y_size);
    if (!fit.refusal.empty()) err(fit.refusal);
    const quarnel::frame_geometry& geometry = fit.geometry;
    std::printf("used %dx%d, shrink %d, ", static_cast<int>(geometry.used_width),
                static_cast<int>(geometry.used_height), line.shrink_ceiling);
    if (fit.too_narrow) err("Cannot scale image, use y-realsize parameter");

    quarnel::reduce_frame(geometry, frame.rgb_rows(), state.grid);
    file.reset();
    return geometry.used_width * geometry.used_height;
}

void encode_frame(const quarnel::command_line& line, quarnel::encoder_state& state,
                  std::int64_t used_area) {
    quarnel::normalise_cells(used_area, state.grid, state.counts);
    if (line.col) {
        std::printf("col, ");
        quarnel::equalise_channels(state.grid, state.counts);
    }
    if (line.equ) {
        std::printf("equ, ");
        quarnel::equalise_luma(state.grid, state.counts);
    }
    quarnel::choose_attributes(state.grid, state.frame_attributes, line.shrink_ceiling);
    if (line.avg) {
        std::printf("avg, ");
        quarnel::smooth_attributes(state.frame_attributes, state.previous_attributes);
    }
    if (line.frm) {
        std::printf("frm, ");
        quarnel::bias_samples(state.grid, state.previous_luma);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc <= 2) {
        std::printf("Usage: %s %s\n", argc > 0 ? argv[0] : "quarnel", usage_text);
        err("Not enough arguments");
    }
    quarnel::stream_files output;
    if (!output.open()) err("Cannot create output files");

    std::unique_ptr<quarnel::encoder_state> state(new (std::nothrow) quarnel::encoder_state);
    if (!state) err("Not enough memory for transformation");
    const quarnel::command_line line = quarnel::parse_command_line(argc, argv);

    for (std::int32_t frame_number = line.first; frame_number <= line.last; ++frame_number) {
        const quarnel::name_block name = quarnel::make_name_block(frame_number);
        const std::int64_t used_area = read_and_reduce(name.data(), line, *state);
        encode_frame(line, *state, used_area);
        const quarnel::sample_block samples = quarnel::pack_samples(state->grid);
        const std::string failure = output.append_frame(
            quarnel::stream_record(state->frame_attributes, name, samples),
            quarnel::tap_record(state->frame_attributes, samples));
        if (!failure.empty()) err(failure);
        std::printf("(%s).\n", name.data());
        if (frame_number == line.last) break;  // the last number may be the top of the range
    }
    const std::string closing = output.close();
    if (!closing.empty()) err(closing);
    return 0;
}
