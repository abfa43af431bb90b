// parvolin: converts the selected region of JPEG pictures into pairs of
// ZX Spectrum or C-64 screens shown alternately.

#include <cstdio>

#include "common/messages.h"
#include "common/signals.h"
#include "common/unique_file.h"
#include "parvolin/cli/command_line.h"
#include "parvolin/errors/err.h"
#include "parvolin/output/screen_file.h"
#include "parvolin/picture/picture_sequence.h"
#include "parvolin/view/window_front_end.h"

namespace {

int run(int argc, char** argv) {
    common::ignore_size_limit_signal();
    const parvolin::command_line line = parvolin::read_command_line(argc, argv, stdout);
    const parvolin::conversion_request& request = line.request;
    // The display comes first: a run that cannot show its pictures leaves
    // no output file behind.
    parvolin::display_connection display;
    parvolin::print_banner(line, display.depth(), display.format().bytes_per_pixel(), stdout);
    common::unique_file output = parvolin::open_output_file(request, line.out_name);
    parvolin::converter conversion(request);
    parvolin::window_front_end window(request, display);
    parvolin::picture_sequence sequence(line, conversion, output.get(), stdout);
    parvolin::end_run_on_interrupt(sequence, line.out_name);
    for (int index = line.first_picture; index < argc; ++index) {
        parvolin::loaded_picture picture = parvolin::load_picture(argv[index]);
        const parvolin::picture_outcome outcome = sequence.run(picture, window);
        if (outcome == parvolin::picture_outcome::undecodable ||
            outcome == parvolin::picture_outcome::saved_with_damage) {
            // The library's own message, where it prints it, ends the run
            // with no error line of parvolin's.
            std::fprintf(stderr, "%s\n", picture.decoding.error().c_str());
            return 1;
        }
    }
    if (!common::close_checked(output)) parvolin::err(common::message_id::cannot_write_output);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return parvolin::run_guarded([&] { return run(argc, argv); });
}
