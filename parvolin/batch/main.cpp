// parvolin-batch: converts JPEG photos into pairs of ZX Spectrum or C-64
// screens as parvolin does, without a display: the region of every photo
// comes from the command line or is fitted to it.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/output_folder.h"
#include "common/printable.h"
#include "common/signals.h"
#include "common/unique_file.h"
#include "parvolin/batch/batch_front_end.h"
#include "parvolin/batch/batch_options.h"
#include "parvolin/batch/picture_queue.h"
#include "parvolin/cli/command_line.h"
#include "parvolin/errors/err.h"
#include "parvolin/output/screen_file.h"
#include "parvolin/picture/picture_sequence.h"

namespace {

// Says why a picture could not be converted, where parvolin's window
// would have ended the run; true when it was converted. A picture whose file
// is damaged only after its data was converted and saved: the line says so
// in words of its own, so that nobody converts it again.
bool report_outcome(const parvolin::loaded_picture& picture, parvolin::picture_outcome outcome, std::FILE* out) {
    const std::string name = common::printable_path(picture.name);
    const auto print = [out](const std::string& line) { std::fprintf(out, "%s\n", line.c_str()); };
    if (outcome == parvolin::picture_outcome::undecodable && picture.read_error != 0) {
        print(common::message(common::message_id::cannot_read_image, {name, std::strerror(picture.read_error)}));
    } else if (outcome == parvolin::picture_outcome::undecodable) {
        print(common::message(common::message_id::cannot_decode_image, {name, picture.decoding.error()}));
    } else if (outcome == parvolin::picture_outcome::saved_with_damage) {
        print(common::message(common::message_id::saved_despite_damage, {name, picture.decoding.error()}));
    }
    return outcome == parvolin::picture_outcome::saved || outcome == parvolin::picture_outcome::saved_with_damage;
}

// "-o light.tap", as most programs take it, leaves the name empty and the
// next argument a picture: the error line alone would not say why.
void explain_empty_output_name(const parvolin::switches& given, int argc, char** argv, std::FILE* out) {
    const int next = given.out_argument + 1;
    const bool name_follows = next < argc && argv[next][0] != '-' && argv[next][0] != '\0';
    const std::string line = common::message(common::message_id::output_name_after_switch,
                                             {name_follows ? common::printable_path(argv[next]) : "OUTFILE"});
    std::fprintf(out, "%s\n", line.c_str());
}

std::string count_of(std::size_t count, common::message_id one, common::message_id many) {
    return common::message(count == 1 ? one : many, {std::to_string(count)});
}

int run(int argc, char** argv) {
    common::ignore_size_limit_signal();
    const parvolin::batch_command_line read = parvolin::read_batch_command_line(argc, argv, stdout);
    if (!read.line) {
        std::fputs(read.options.reply->c_str(), stdout);
        return 0;
    }
    const parvolin::switches& given = read.given;
    const parvolin::command_line& line = *read.line;
    const parvolin::conversion_request& request = line.request;
    parvolin::batch_front_end front_end(request, read.options, stdout);
    parvolin::print_banner(line, stdout);
    if (given.out_given && line.out_name.empty()) explain_empty_output_name(given, argc, argv, stdout);
    common::unique_file output = parvolin::open_output_file(request, line.out_name);
    parvolin::converter conversion(request);
    parvolin::picture_sequence sequence(line, conversion, output.get(), stdout);
    const std::vector<std::string> names(argv + line.first_picture, argv + argc);
    const std::vector<common::named_input> named = common::name_inputs(names);
    parvolin::end_run_on_interrupt(sequence, parvolin::shown_name(line, line.out_name));
    parvolin::picture_queue pictures(names);
    front_end.when_source_freed([&pictures] { pictures.read_ahead(); });
    bool all_converted = true;
    for (const common::named_input& input : named) {
        std::optional<parvolin::loaded_picture> picture = pictures.next();
        front_end.next_picture(input);
        all_converted = report_outcome(*picture, sequence.run(*picture, front_end), stdout) && all_converted;
    }
    if (!common::close_checked(output)) parvolin::err(common::message_id::cannot_write_output);
    if (front_end.previews_failed() > 0) {
        const std::string summary = common::message(
            common::message_id::previews_not_written,
            {count_of(sequence.saved(), common::message_id::one_picture, common::message_id::many_pictures),
             parvolin::shown_name(line, line.out_name),
             count_of(front_end.previews_written(), common::message_id::one_preview, common::message_id::many_previews),
             common::printable_path(front_end.preview_folder()), std::to_string(front_end.previews_failed())});
        std::fprintf(stdout, "%s\n", summary.c_str());
        return 1;
    }
    return all_converted ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    return parvolin::run_guarded([&] { return run(argc, argv); });
}
