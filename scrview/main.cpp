// scrview: shows what the ZX Spectrum and the C-64 will show. Renders the
// screens in parvolin's output files and the frames of quarnel's streams as
// PNG pictures, and writes the pictures as the machines' standard picture
// files.

#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/number.h"
#include "common/output_folder.h"
#include "common/printable.h"
#include "common/result.h"
#include "common/signals.h"
#include "formats/machine.h"
#include "formats/picture_forms.h"
#include "scrview/exports.h"
#include "scrview/input_file.h"
#include "scrview/readers.h"
#include "scrview/usage.h"

namespace {

constexpr int usage_status = 2;
// Values from 0x100 up lie beyond any character, so options without a short letter cannot clash
// with the letters in parse_options.
constexpr int export_option = 0x100;
constexpr int pace_option = 0x101;
constexpr int blend_option = 0x102;

struct options {
    std::filesystem::path output = ".";
    scrview::export_settings drawing;
    int cell_height = 8;
    std::optional<scrview::input_kind> forced;
    // Holds pointers to the entries of export_formats(); --export replaces the whole list, so png
    // is then written only when named.
    std::vector<const scrview::export_format*> exports = {scrview::find_export_format("png")};
    bool help = false;  // --help: the usage text and nothing else
};

// A command line refused: thrown by the option reader, told by run() with
// the usage status.
struct bad_command_line {
    std::string message;
};

// [[noreturn]] lets callers use a value right after the check, and lets forced_kind end without a
// return.
[[noreturn]] void usage_error(const std::string& message) { throw bad_command_line{message}; }

int number_option(const char* name, const char* text, int low, int high) {
    // The range is given in int, so a value that passed fits the cast below. With 1 to 16, "17" is
    // told as bad scale '17' (1 to 16).
    const std::optional<long> value = common::read_number_in_range(text, low, high);
    if (!value) {
        usage_error(std::string("bad ") + name + " '" + text + "' (" + std::to_string(low) + " to " +
                    std::to_string(high) + ")");
    }
    return static_cast<int>(*value);
}

// Splits the text at its commas and keeps the order given: "a,b,a" yields a and b. A piece that is
// empty, as after a trailing comma, is looked up like any other name.
std::vector<const scrview::export_format*> export_list(const std::string& text) {
    std::vector<const scrview::export_format*> chosen;
    std::string names;
    for (const scrview::export_format& format : scrview::export_formats()) {
        names += (names.empty() ? "" : ", ") + std::string(format.name);
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string name = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const scrview::export_format* format = scrview::find_export_format(name);
        if (!format) usage_error("bad export format '" + name + "' (" + names + ")");
        // A form listed twice would write its pictures again under the -2 names that own_name
        // makes.
        if (std::find(chosen.begin(), chosen.end(), format) == chosen.end()) chosen.push_back(format);
        if (comma == std::string::npos) return chosen;
        start = comma + 1;
    }
}

// -t KIND: the converters' kinds, or a picture file's form by name.
scrview::input_kind forced_kind(const std::string& kind) {
    if (kind == "tap") return {scrview::file_kind::tap};
    if (kind == "stream") return {scrview::file_kind::stream_bin};
    if (kind == "c64") return {scrview::file_kind::c64_raw};
    // For a picture file the kind alone does not say which form it has, so the form goes along.
    if (const formats::picture_form* form = formats::find_picture_form(kind)) {
        return {scrview::file_kind::picture, form};
    }
    std::string forms;
    for (const formats::picture_form& form : formats::picture_forms()) forms += std::string(", ") + form.name;
    usage_error("bad type '" + kind + "' (tap, stream, c64" + forms + ")");
}

// Turns the command line into options and fills `files` with the names left over. Anything it
// cannot accept is thrown as bad_command_line, so the caller never gets half-read options.
options parse_options(int argc, char** argv, std::vector<std::string>& files) {
    static const option long_options[] = {{"output", required_argument, nullptr, 'o'},
                                          {"scale", required_argument, nullptr, 's'},
                                          {"model", required_argument, nullptr, 'm'},
                                          {"bright-ratio", required_argument, nullptr, 'b'},
                                          {"c64", no_argument, nullptr, 'v'},
                                          {"attr-height", required_argument, nullptr, 'a'},
                                          {"type", required_argument, nullptr, 't'},
                                          {"export", required_argument, nullptr, export_option},
                                          {"help", no_argument, nullptr, 'h'},
                                          {"pace", required_argument, nullptr, pace_option},
                                          {"blend", required_argument, nullptr, blend_option},
                                          {nullptr, 0, nullptr, 0}};
    options chosen;
    // getopt's own messages are switched off in favour of those below. The leading colon in the
    // option string makes a missing value come back as ':' instead of '?', so the two faults can
    // be told apart.
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, ":o:s:m:b:va:t:h", long_options, nullptr)) != -1;) {
        switch (c) {
        case 'o': chosen.output = optarg; break;
        case 's': chosen.drawing.scale = number_option("scale", optarg, 1, 16); break;
        case 'm': chosen.drawing.palette_variant = number_option("model", optarg, 0, 1); break;
        case 'b': chosen.drawing.bright_ratio = number_option("bright ratio", optarg, 0, 100); break;
        // Short for -t c64. Both set the same field, so the last one on the command line counts.
        case 'v': chosen.forced = scrview::input_kind{scrview::file_kind::c64_raw}; break;
        case 'a': {
            chosen.cell_height = number_option("attribute height", optarg, 1, 8);
            // The cell height of the raw C-64 files.
            if (!formats::c64.takes(chosen.cell_height)) {
                usage_error(std::string("bad attribute height '") + optarg + "' (1, 2, 4 or 8)");
            }
            break;
        }
        case 't': chosen.forced = forced_kind(optarg); break;
        case export_option: chosen.exports = export_list(optarg); break;
        case pace_option: chosen.drawing.pace = number_option("pace", optarg, 1, scrview::player_most_pace); break;
        case blend_option: {
            const std::optional<formats::colour_mix> rule = formats::colour_mix_named(optarg);
            if (!rule) usage_error(std::string("bad blend '") + optarg + "' (light or average)");
            chosen.drawing.blend = *rule;
            break;
        }
        // Leaves at once, so --help works without a file name; a bad option before it is still
        // refused.
        case 'h': chosen.help = true; return chosen;
        case ':': usage_error(std::string("option '") + argv[optind - 1] + "' needs a value");
        default: usage_error(std::string("unknown option '") + argv[optind - 1] + "'");
        }
    }
    // getopt_long has moved the operands behind the options, so names given between options are
    // found here as well.
    for (int i = optind; i < argc; ++i) files.emplace_back(argv[i]);
    if (files.empty()) usage_error("no file named");
    return chosen;
}

using common::name_inputs;
using common::named_input;

// The files a run has written, and the input each came from.
using written_files = std::map<std::string, std::string>;

// Takes one input file from reading to report. Jobs run one after the other and share the folder
// and the map of written names by reference, so both must outlive them; the counts and sound_
// belong to the one job.
class file_job {
public:
    file_job(const options& chosen, common::output_folder& folder, written_files& written_by, named_input input)
        : options_(chosen), folder_(folder), written_by_(written_by), input_(std::move(input)) {}

    // True when everything in the file was sound and every file was written.
    bool run() {
        // An exception ends this file only: it is told as a fault, and the loop in run() goes on
        // to the next.
        try {
            read_and_export();
        } catch (const std::exception& failure) {
            fail("", failure.what());
        }
        return sound_;
    }

private:
    void read_and_export() {
        // A filled taken_by means that another input already uses the plain stem. It is worth a
        // line on stdout but is no fault, so sound_ stays as it is.
        if (!input_.taken_by.empty()) {
            const std::string line = common::message(
                common::message_id::scrview_input_renamed,
                {printable_path(), common::printable_path(input_.stem), common::printable_path(input_.taken_by),
                 common::printable_path(std::filesystem::path(input_.path).stem().string())});
            std::printf("%s\n", line.c_str());
        }
        const common::result<std::vector<std::uint8_t>> input = scrview::read_input(input_.path);
        if (!input) {
            fail("", input.error());
            return;
        }
        // A type given by option replaces detection for every input file of the run.
        const common::result<scrview::input_kind> kind = options_.forced
                                                             ? common::result<scrview::input_kind>(*options_.forced)
                                                             : scrview::detect_kind(*input, options_.cell_height);
        if (!kind) {
            fail("", kind.error());
            return;
        }
        const scrview::reading reading = scrview::read_as(*kind, *input, options_.cell_height);
        // Problems make the run's status 1 but do not stop the export: what could be read is still
        // written. Skipped parts are only told.
        for (const scrview::problem& p : reading.problems) fail(p.where, p.message);
        for (const scrview::problem& p : reading.skipped) tell(p.where, p.message);
        const bool empty = reading.zx_pictures.empty() && reading.c64_pictures.empty() && reading.frames.empty();
        // An empty reading has three outcomes. With problems it goes on to the writers, as the
        // faults have been told already; with only skipped blocks it ends in a report and stays
        // sound; with neither it becomes a fault.
        if (empty && reading.problems.empty()) {
            // Only other programs' blocks: said already, and nothing to export.
            if (!reading.skipped.empty()) {
                report(reading);
                return;
            }
            fail("", common::message(common::message_id::scrview_nothing_inside));
        }
        // Refers to `reading` without copying it, so `reading` must live until the last writer has
        // returned.
        const scrview::input_file file{input_.path, input_.stem, reading};
        for (const scrview::export_format* format : options_.exports) {
            // The lookup starts the count at 0, and a reference into a std::map stays valid when
            // other labels are added. Forms with the same label share one count.
            std::size_t& written = written_[format->label];
            scrview::export_sink sink{
                [&](const std::string& name, std::span<const std::uint8_t> bytes) {
                    const std::string own = own_name(name);
                    const common::result<void> written_whole = folder_.write(own, bytes);
                    if (!written_whole) return fail("", written_whole.error());
                    // Recorded only after the write succeeded, so own_name does not count the name
                    // of a failed file as taken.
                    written_by_.emplace(own, input_.path);
                    ++written;
                    return true;
                },
                [&](const std::string& where, const std::string& message) { fail(where, message); },
                [&](std::size_t done, std::size_t total) {
                    const std::string line =
                        common::message(common::message_id::scrview_frames_done,
                                        {printable_path(), std::to_string(done), std::to_string(total)});
                    std::fprintf(stderr, "%s\n", line.c_str());
                }};
            format->write(file, options_.drawing, sink);
        }
        report(reading);
    }

    std::string printable_path() const { return common::printable_path(input_.path); }

    // Inputs of different stems may still want one name (a stream a-001.bin
    // and the first picture of a.tap both a-001.gif): the later file gets
    // NAME-2, NAME-3, ... and says so.
    std::string own_name(const std::string& name) const {
        const auto taken = written_by_.find(name);
        if (taken == written_by_.end()) return name;
        const std::filesystem::path path(name);
        const std::string stem = path.stem().string();
        const std::string extension = path.extension().string();
        std::string own;
        // The empty `own` forces the first round. With a.gif and a-2.gif taken, another a.gif
        // tries a-2.gif, then becomes a-3.gif.
        for (int n = 2; own.empty() || written_by_.contains(own); ++n) own = stem + "-" + std::to_string(n) + extension;
        const std::string line =
            common::message(common::message_id::scrview_output_renamed,
                            {printable_path(), common::printable_path(name), common::printable_path(own),
                             common::printable_path(taken->second), common::printable_path(name)});
        std::printf("%s\n", line.c_str());
        return own;
    }

    // Returns false so that the sink's write function can pass the result straight on to the
    // writer.
    bool fail(const std::string& where, const std::string& message) {
        tell(where, message);
        sound_ = false;
        return false;
    }

    void tell(const std::string& where, const std::string& message) const {
        const std::string fault = where.empty() ? message : where + ": " + message;
        const std::string line = common::message(common::message_id::scrview_fault, {printable_path(), fault});
        std::fprintf(stderr, "%s\n", line.c_str());
    }

    void report(const scrview::reading& reading) {
        using common::message_id;
        std::string line = printable_path() + ": ";
        const auto count = [&line](message_id id, std::size_t number) {
            // Kinds the file does not hold are left out of the line, while the loop below lists
            // each chosen form even at 0 files.
            if (number != 0) line += common::message(id, {std::to_string(number)});
        };
        count(message_id::scrview_read_zx_pictures, reading.zx_pictures.size());
        count(message_id::scrview_read_c64_pictures, reading.c64_pictures.size());
        count(message_id::scrview_read_frames, reading.frames.size());
        for (std::size_t i = 0; i < options_.exports.size(); ++i) {
            const char* label = options_.exports[i]->label;
            if (i != 0) line += ", ";
            // operator[] yields 0 for a form whose writer never ran, as when a file held only
            // skipped blocks; for that reason report() is not const.
            line += common::message(message_id::scrview_files_written, {std::to_string(written_[label]), label});
        }
        line += common::message(message_id::scrview_written_to, {common::printable_path(folder_.path().string())});
        std::printf("%s\n", line.c_str());
    }

    const options& options_;
    common::output_folder& folder_;
    written_files& written_by_;
    named_input input_;
    std::map<std::string, std::size_t> written_;  // by format label
    // Goes from true to false and never back; fail() is the one place that changes it.
    bool sound_ = true;
};

// Returns 2 for a refused command line, 1 when the folder or any input failed, and 0 otherwise.
int run(int argc, char** argv) {
    common::ignore_size_limit_signal();
    // Each file is written whole under a temporary name: an interrupt waits
    // for the one on its way.
    common::end_run_on_interrupt([](int signal_number) {
        const std::string line = common::message(common::message_id::scrview_interrupted, {strsignal(signal_number)});
        std::fprintf(stderr, "%s\n", line.c_str());
    });
    std::vector<std::string> files;
    options chosen;
    try {
        chosen = parse_options(argc, argv, files);
    } catch (const bad_command_line& refused) {
        std::fprintf(stderr, "scrview: %s\nTry 'scrview --help' for more information.\n",
                     common::printable_path(refused.message).c_str());
        return usage_status;
    }
    // Comes before the folder is made, so asking for help leaves the disk untouched.
    if (chosen.help) {
        std::fputs(scrview::usage_text().c_str(), stdout);
        return 0;
    }
    std::error_code error;
    std::filesystem::create_directories(chosen.output, error);
    if (error) {
        const std::string line = common::message(common::message_id::scrview_cannot_create_folder,
                                                 {common::printable_path(chosen.output.string()), error.message()});
        std::fprintf(stderr, "%s\n", line.c_str());
        return 1;
    }
    common::output_folder folder(chosen.output);
    written_files written_by;
    bool sound = true;
    // All names are handed over in one call, since a stem can only be made unique against the
    // others of the run.
    for (const named_input& input : name_inputs(files)) {
        // run() stands to the left of &&, so a file is still worked on after an earlier one
        // failed.
        sound = file_job(chosen, folder, written_by, input).run() && sound;
    }
    return sound ? 0 : 1;
}

}  // namespace

// The last net for what neither run() nor a file_job caught: it ends in one line on stderr and
// status 1.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", common::message(common::message_id::scrview_failure, {failure.what()}).c_str());
    } catch (...) {
        std::fprintf(stderr, "%s\n", common::message_text(common::message_id::scrview_unexpected_failure).data());
    }
    return 1;
}
