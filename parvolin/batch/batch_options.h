#pragma once
// parvolin-batch's own options beside parvolin's switches, and the region
// rules that take the place of the mouse: one region given for every
// picture, or the largest centred region of the screen's shape.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "parvolin/cli/command_line.h"
#include "parvolin/convert/scale.h"

namespace parvolin {

struct batch_options {
    // --region X,Y,W for every picture; without it each picture's region
    // is fitted.
    std::optional<selection> region;
    // --preview DIR
    std::optional<std::string> preview_folder;
    // --blend RULE: how the previews mix the two screens.
    colour_mix blend = colour_mix::light;
    // --help or --version: the text to print in place of a run.
    std::optional<std::string> reply;
};

// The mixes parvolin-batch and the web page aim at unless --mix says
// otherwise: the light, which is what the eye sees. --mix average gives
// parvolin's own, and its bytes.
inline constexpr colour_mix batch_mix = colour_mix::light;

// The synopsis after "USAGE: program " when no picture is named.
extern const std::string batch_usage;

// Reads --region, --preview, --blend, --help, --version and the "--"
// that ends the switches for parse_switches (which reads --mix itself);
// both "--region X,Y,W" and "--region=X,Y,W" are taken.
// --help and --version put their text in `reply` and take every argument
// left, so that nothing after them is read: the program prints the text and
// ends with status 0, as GNU programs do. A region that is not three
// numbers, a missing folder or an unknown rule is refused at once, like a
// bad -a.
long_option_reader read_batch_options(batch_options& options);

// The checks that need every switch read: the region's width against the
// target's.
void check_batch_options(const conversion_request& request, const batch_options& options);

// parvolin-batch's command line as far as it is read before any picture:
// parvolin's switches (unknown ones reported on `out`) with the batch's
// mixes unless --mix says otherwise, the batch's own options, and every
// check of them. A refusal throws fatal_error.
struct batch_command_line {
    switches given;
    batch_options options;
    // Empty when --help or --version left their text in options.reply.
    std::optional<command_line> line;
};
batch_command_line read_batch_command_line(int argc, char** argv, std::FILE* out);

// "X,Y,W" read as --region reads it and checked against the target, for
// a front end that takes the region apart from the command line.
selection read_region(const conversion_request& request, std::string_view text);

// Whether the region's top left corner lies on a picture of that size: a
// region whose corner does not is refused, as the window's selection
// never puts it there.
bool corner_on_picture(const selection& region, std::uint32_t picture_width, std::uint32_t picture_height);

// "X,Y,W": three decimal numbers, none above the int range.
std::optional<selection> parse_region(std::string_view text);

// The largest centred region of the screen's shape: the whole photo where
// the shapes agree; the target's width at the top left of a picture
// narrower than the target.
selection fitted_region(const conversion_request& request, std::uint32_t picture_width, std::uint32_t picture_height);

}  // namespace parvolin
