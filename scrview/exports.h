#pragma once
// The forms scrview writes the pictures and frames of an input file in:
// PNG pictures of what the machines show, and the standard picture files
// of the machines. Each form is one entry of export_formats(): the picture
// files are the rows of formats::picture_forms(); any other form is one
// function of the export_writer shape and one entry there.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "formats/colour_mix.h"
#include "scrview/player/player.h"
#include "scrview/readers.h"

namespace scrview {

// How the pictures are drawn (PNG only).
struct export_settings {
    int scale = 1;
    int palette_variant = 0;
    int bright_ratio = 66;
    int pace = player_default_pace;  // the stream player: frame interrupts per frame
    // How the blend pictures mix the two screens: in light, as the eye
    // sees them, or the mean of the numbers, as parvolin's previews show.
    formats::colour_mix blend = formats::colour_mix::light;
};

// One input file as it was read.
struct input_file {
    std::string path;  // as named on the command line, for messages
    std::string stem;  // every output file name starts with it, unique in the run
    const reading& contents;
};

// Where an export puts its files and tells what went wrong. `write`
// returns false when the file could not be written (and has said why).
struct export_sink {
    std::function<bool(const std::string& name, std::span<const std::uint8_t> bytes)> write;
    // A fault of the input or a picture the form cannot hold; `where` is
    // "picture 2" or empty for the whole file. The run's status becomes 1.
    std::function<void(const std::string& where, const std::string& message)> refuse;
    // Long runs of frames report how far they are.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

using export_writer = std::function<void(const input_file& input, const export_settings& settings, export_sink& sink)>;

struct export_format {
    const char* name;   // as given to --export
    const char* label;  // in the report: "3 SCR file(s)"
    export_writer write;
};

// Every form, in the order --help lists them.
const std::vector<export_format>& export_formats();

// The form of that name, or nullptr.
const export_format* find_export_format(const std::string& name);

}  // namespace scrview
