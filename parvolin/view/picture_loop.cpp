/*
 * Takes the named pictures one after another from file to written screens. Each is decoded into a
 * source window, where a region is selected; the region is scaled into the shared tables, the
 * viewer converts it, and write_screens saves the resulting cells. A picture that cannot be opened
 * or buffered is skipped, but an exception from decoding is not caught here and leaves the loop.
 */
#include <memory>

#include "common/unique_file.h"
#include "parvolin/output/screen_file.h"
#include "parvolin/view/picture_buffers.h"
#include "parvolin/view/picture_decoder.h"
#include "parvolin/view/view.h"

namespace parvolin {
namespace {

// The tables every picture reuses: too large for the stack.
struct conversion_tables {
    std::unique_ptr<work_raster> raster = std::make_unique<work_raster>();
    std::unique_ptr<cell_table> cells = std::make_unique<cell_table>();
    colour_work work;
};

void handle_picture(settings& config, display_connection& display, const tape::tape_header& header,
                    const char* name, conversion_tables& tables, std::FILE* output, std::FILE* out) {
    common::unique_file input = common::open_file(name, "rb");
    if (!input) {
        std::fprintf(out, "\nCannot open image: %s\n", name);
        return;
    }
    std::fprintf(out, "\nImage: %s\n", name);
    // Declared after input, so it is destroyed first and the file stays open for as long as the
    // decoder may read from it.
    picture_decoder decoder(input.get());
    print_settings_report(config, static_cast<int>(decoder.width()), static_cast<int>(decoder.height()), out);
    std::optional<picture_buffers> buffers =
        obtain_picture_buffers(config, display.format(), decoder.width(), decoder.height());
    if (!buffers) {
        // The decoder is destroyed unfinished, then the file closed.
        std::fprintf(out, "Not enough memory for viewing\n");
        return;
    }
    view source = open_view(display, std::move(buffers->src_view), name);
    decoder.load_picture(buffers->src_rgb, source.buffer());
    const selection region = select_region(config, source);
    scale_selection(config, buffers->src_rgb, region, *tables.raster, *tables.cells, buffers->scaled_view, out);
    source.close_view();
    // Scaling was the last use of the decoded pixels; they are dropped here rather than held while
    // the viewer waits for the user.
    buffers->src_rgb = source_picture(0, 0);
    run_viewer(config, display, std::move(buffers->scaled_view), *tables.raster, *tables.cells, tables.work, out);
    // Has to follow run_viewer, which fills the cells by running the conversion.
    write_screens(config, header, *tables.cells, output, out);
    decoder.finish();
}

}  // namespace

void run_picture_loop(settings& config, display_connection& display, const tape::tape_header& header, int argc,
                      char** argv, std::FILE* output, std::FILE* out) {
    conversion_tables tables;
    for (; config.arg_index < argc; ++config.arg_index) {
        handle_picture(config, display, header, argv[config.arg_index], tables, output, out);
    }
}

}  // namespace parvolin
