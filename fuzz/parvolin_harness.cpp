/*
 * Supplies settings, an automatic front end and output checks for conversions run without a user.
 * Settings go through the program's own command-line reader. The front end picks a region and
 * converts at once, and an outcome that breaks a check aborts the run.
 */
#include "fuzz/parvolin_harness.h"

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/harness_support.h"
#include "parvolin/output/screen_file.h"
#include "tape/tap_reader.h"
#include "tape/tape.h"

namespace fuzz {

parvolin::command_line settings_for(std::initializer_list<const char*> switches) {
    std::vector<std::string> storage{"parvolin"};
    storage.insert(storage.end(), switches.begin(), switches.end());
    storage.emplace_back("picture.jpg");
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    // Pointers are taken only once storage is complete, since growing it could move the strings.
    // The closing null matches main's argv and is not counted in the argument total.
    for (std::string& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return parvolin::read_command_line(static_cast<int>(storage.size()), argv.data(), null_output());
}

parvolin::selection whole_width(const parvolin::conversion_request& config, const parvolin::source_picture& picture) {
    // With a target 256 wide, a picture of 100 pixels still gives a selection of 256, and one of
    // 1000 gives 1000.
    return {0, 0, std::max(config.width(), static_cast<int>(picture.width))};
}

std::optional<parvolin::selection> converting_front_end::choose_region(const std::string&,
                                                                       const parvolin::source_picture& picture) {
    return whole_width(config_, picture);
}

void converting_front_end::convert(parvolin::converter& conversion, parvolin::conversion_observer& observer) {
    conversion.convert(observer);
}

void converting_front_end::lines_changed(const parvolin::rgb_picture& shown, int first, int count) {
    check(shown.width() == config_.width() && shown.height() == config_.height(),
          "the picture shown has the target size");
    // An empty range fails too. For 192 lines, first 184 with count 8 just fits; first 185 does
    // not.
    check(first >= 0 && count > 0 && first + count <= config_.height(), "changed lines inside the picture");
}

void check_screen_bytes(const parvolin::conversion_request& config, std::span<const std::uint8_t> bytes) {
    const auto bitmap = static_cast<std::size_t>(config.width() * config.height() / 8);
    // A cell is one bitmap byte wide, so each cell_height bitmap bytes share one colour byte: 6144
    // / 8 = 768, a screen of 6912.
    const std::size_t screen = bitmap + bitmap / static_cast<std::size_t>(config.cell_height);
    if (config.target == formats::c64) {
        // Raw screens carry no checksum, so only their size is checked.
        check(bytes.size() == 2 * screen, "two raw C-64 screens");
        return;
    }
    check(bytes.size() == 2 * (tape::header_size + screen + 1), "two ZX block pairs");
    const tape::tap_contents tap = tape::read_tap(bytes);
    // Two screens, each a header block and a data block, make four.
    check(tap.end.ok() && tap.blocks.size() == 4, "the screens' blocks read back");
    for (const tape::block& b : tap.blocks) check(b.checksum_ok, "the screens' checksums are right");
}

void check_screens(const parvolin::conversion_request& config, const parvolin::cell_table& cells) {
    check_screen_bytes(config, parvolin::encode_screens(config.target, config.cell_height, cells));
}

}  // namespace fuzz
