// parvolin: converts the selected region of JPEG pictures into pairs of
// ZX Spectrum or C-64 screens shown alternately.

#include <cstdio>

#include "common/unique_file.h"
#include "parvolin/output/screen_file.h"
#include "parvolin/settings/err.h"
#include "parvolin/settings/settings.h"
#include "parvolin/view/view.h"

namespace {

void run(int argc, char** argv) {
    parvolin::settings config;
    parvolin::parse_switches(config, argc, argv, stdout);
    parvolin::check_settings(config, argc, argv, stdout);
    // The display comes first: a run that cannot show its pictures leaves
    // no output file behind.
    parvolin::display_connection display = parvolin::open_display(config);
    parvolin::print_banner(config, display.depth(), stdout);
    common::unique_file output = parvolin::open_output_file(config);
    const tape::tape_header header = parvolin::prepare_tape_header(config);
    parvolin::run_picture_loop(config, display, header, argc, argv, output.get(), stdout);
    if (!common::close_checked(output)) parvolin::err("Cannot write output file");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        run(argc, argv);
    } catch (const parvolin::fatal_error& error) {
        if (!error.reported) std::printf("\nERROR: %s\n", error.message.c_str());
        return 1;
    }
    return 0;
}
