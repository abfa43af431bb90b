/*
 * Reads and checks parvolin-batch's command line, and works out regions. The shared switch parser
 * is lent a reader for the batch options; then the switches are checked against the picture
 * arguments, and last the region, because its width limits come from the finished request. Bad
 * values end in err, which does not return. When no region was given, fitted_region computes one
 * from the size of a picture.
 */
#include "parvolin/batch/batch_options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "parvolin/errors/err.h"

namespace parvolin {

const std::string batch_usage =
    std::string(switch_synopsis) +
    " [--region X,Y,W] [--preview DIR] [--mix RULE] [--blend RULE] file1.jpg [file2.jpg ...]";

namespace {

constexpr const char* help_text =
    "Usage: parvolin-batch [SWITCHES] [--region X,Y,W] [--preview DIR] [--mix RULE] [--blend RULE] [--] FILE...\n"
    "Convert JPEG photos into pairs of ZX Spectrum or C-64 screens shown alternately, without a display.\n"
    "\n"
    "The switches are parvolin's:\n"
    "  -aATTRHEIGHT    attribute cell height: 1, 2, 4 or 8 lines (default 8)\n"
    "  -lMINSAT        lower colour limit of matching and dithering (default 0)\n"
    "  -hMAXSAT        upper colour limit (default 255)\n"
    "  -mMODEL         palette variant 0 or 1\n"
    "  -cP1,I1,P2,I2[,B1,B2]  fixed paper and ink of the even and odd screens (and their bright flags)\n"
    "  -pPENALTY       cost of a clamped colour component in the search\n"
    "  -oOUTFILE       output file (default parvolin.tap, or parvolin.vic with -v)\n"
    "  -bBRIGHTRATIO   choose bright per cell; non-bright colours at this percentage\n"
    "  -grey           convert in grey\n"
    "  -dark           no bright bit\n"
    "  -vic            C-64 hires screens of 320 x 200\n"
    "  --region X,Y,W  convert, of every picture, the region with its top left corner at X,Y and W source\n"
    "                  pixels wide (the height follows from the screen's shape); by default each picture\n"
    "                  gets its largest centred region of the screen's shape\n"
    "  --preview DIR   also write DIR/NAME.png for every picture: what the eye sees on the machine\n"
    "  --mix RULE      how the conversion takes the two screens and the dots to mix: light (default),\n"
    "                  as the eye sees them, the mean of their light, matched and dithered in light;\n"
    "                  average, the mean of the numbers, giving parvolin's own bytes\n"
    "  --blend RULE    how the previews mix the two screens: light (default), as the eye sees them;\n"
    "                  average, the mean of the numbers, as parvolin's own preview shows them\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "  --              end the switches: every argument after it is a file, also one that begins with -\n"
    "\n"
    "The screens of every picture are appended to the output file, as parvolin appends them.\n"
    "Exit status: 0 when every picture was converted, 1 when any was skipped or the run stopped.\n";

[[noreturn]] void refuse_region() { err("Bad region in --region switch"); }

}  // namespace

// The returned reader gives the number of arguments it used, and 0 for an argument that is none of
// its own. It holds options by reference, so options must live as long as the reader is called.
long_option_reader read_batch_options(batch_options& options) {
    return [&options](int argc, char** argv, int index) -> int {
        const std::string_view argument = argv[index];
        if (argument == "--") return ends_switches;
        if (argument == "--help" || argument == "--version") {
            options.reply = argument == "--help" ? help_text : std::string("parvolin-batch ") + version_text + "\n";
            // Claims every argument that is left, so nothing after the request for help is read:
            // with argc 5 and index 2 it returns 3.
            return argc - index;
        }
        if (const std::optional<long_option_value> region = long_option("--region", argc, argv, index)) {
            // A missing value and a malformed one both end as nullopt, so the one refusal below
            // covers them.
            options.region = region->value ? parse_region(*region->value) : std::nullopt;
            if (!options.region) refuse_region();
            return region->taken;
        }
        if (const std::optional<long_option_value> blend = long_option("--blend", argc, argv, index)) {
            options.blend = colour_mix_option(*blend, "Bad blend in --blend switch");
            return blend->taken;
        }
        if (const std::optional<long_option_value> folder = long_option("--preview", argc, argv, index)) {
            // An empty value, as an unset shell variable leaves behind, is refused like a missing
            // one.
            if (!folder->value || folder->value->empty()) err("No folder in --preview switch");
            options.preview_folder = std::string(*folder->value);
            return folder->taken;
        }
        return 0;
    };
}

// Checks the width only, and both limits are themselves allowed. Whether the corner lies on the
// picture depends on each picture's size and is left to corner_on_picture.
void check_batch_options(const conversion_request& request, const batch_options& options) {
    if (!options.region) return;
    if (options.region->w < request.width()) err("Region narrower than the target in --region switch");
    if (options.region->w > max_selection_width(request)) err("Region too wide in --region switch");
}

batch_command_line read_batch_command_line(int argc, char** argv, std::FILE* out) {
    batch_command_line read;
    // The batch default goes in before the switches are parsed, so that a --mix on the command
    // line can replace it; set afterwards, it would overwrite the user's choice.
    read.given.mix = batch_mix;
    const int first_picture = parse_switches(read.given, argc, argv, out, read_batch_options(read.options));
    // A reply skips all later checks and leaves read.line unset, so a caller has to look at
    // options.reply before using the line.
    if (read.options.reply) return read;
    read.line = check_switches(read.given, argc, argv, first_picture, out, batch_usage);
    read.line->escaped_names = true;
    check_batch_options(read.line->request, read.options);
    return read;
}

// Puts the text into otherwise default options, so it meets the same parsing, limits and messages
// as the --region switch.
selection read_region(const conversion_request& request, std::string_view text) {
    batch_options options;
    options.region = parse_region(text);
    if (!options.region) refuse_region();
    check_batch_options(request, options);
    return *options.region;
}

bool corner_on_picture(const selection& region, std::uint32_t picture_width, std::uint32_t picture_height) {
    // A negative coordinate becomes a huge unsigned number and fails as well, so one comparison
    // for each axis is enough. On a picture 640 wide, x 639 is accepted and 640 is not.
    return static_cast<std::uint32_t>(region.x) < picture_width &&
           static_cast<std::uint32_t>(region.y) < picture_height;
}

// Accepts exactly three decimal numbers with single commas between them. "10,20,320" gives x 10, y
// 20 and width 320; "10,20", "10, 20,320" and "10,20,320," give nullopt. A width of 0 passes here
// and is left to check_batch_options.
std::optional<selection> parse_region(std::string_view text) {
    int numbers[3] = {};
    const char* position = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (position == end || *position != ',') return std::nullopt;
            ++position;
        }
        // Digits only: no sign, no blank.
        if (position == end || *position < '0' || *position > '9') return std::nullopt;
        // from_chars would take a minus sign by itself, hence the digit test before it. A number
        // too large for int comes back as an error and is refused, not wrapped.
        const std::from_chars_result read = std::from_chars(position, end, numbers[i]);
        if (read.ec != std::errc()) return std::nullopt;
        position = read.ptr;
    }
    if (position != end) return std::nullopt;
    return selection{numbers[0], numbers[1], numbers[2]};
}

// For a 320 by 200 target, a picture of 4000 by 3000 could take a width of 4800 by its height, so
// its own 4000 wins; the region is 2500 high and starts at 0,250.
selection fitted_region(const conversion_request& request, std::uint32_t picture_width, std::uint32_t picture_height) {
    const std::int64_t pw = picture_width;
    const std::int64_t ph = picture_height;
    // A picture narrower than the target still gets a region of the target's width, from its top
    // left corner and reaching past its right edge.
    if (pw < request.width()) return {0, 0, request.width()};
    // Multiplying before dividing keeps the ratio exact, as 320 / 200 alone would be cut to 1; 64
    // bits keep the product from overflowing.
    std::int64_t sel_w = std::min(pw, ph * request.width() / request.height());
    // A low picture can fall below the target's width: 640 by 100 gives 160 for a 320 by 200
    // target, raised here to 320. The region is then 200 high, and the clamp on sel_y turns -50
    // into 0.
    sel_w = std::max<std::int64_t>(sel_w, request.width());
    const std::int64_t sel_h = sel_w * request.height() / request.width();
    const std::int64_t sel_x = (pw - sel_w) / 2;
    const std::int64_t sel_y = std::max<std::int64_t>(0, (ph - sel_h) / 2);
    return {static_cast<int>(sel_x), static_cast<int>(sel_y), static_cast<int>(sel_w)};
}

}  // namespace parvolin
