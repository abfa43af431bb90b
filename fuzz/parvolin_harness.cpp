#include "fuzz/parvolin_harness.h"

#include <string>
#include <vector>

#include "fuzz/harness_support.h"
#include "parvolin/output/screen_file.h"
#include "tape/tap_reader.h"

namespace fuzz {

conversion_tables& shared_tables() {
    static const auto tables = std::make_unique<conversion_tables>();
    return *tables;
}

parvolin::settings settings_for(std::initializer_list<const char*> switches) {
    std::vector<std::string> storage{"parvolin"};
    storage.insert(storage.end(), switches.begin(), switches.end());
    storage.emplace_back("picture.jpg");
    std::vector<char*> argv;
    for (std::string& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);
    parvolin::settings config;
    const int argc = static_cast<int>(storage.size());
    parvolin::parse_switches(config, argc, argv.data(), null_output());
    parvolin::check_settings(config, argc, argv.data(), null_output());
    return config;
}

void check_screens(const parvolin::settings& config, const parvolin::cell_table& cells) {
    const std::vector<std::uint8_t> bytes =
        parvolin::encode_screens(config, parvolin::prepare_tape_header(config), cells);
    const auto bitmap = static_cast<std::size_t>(config.width * config.height / 8);
    const std::size_t screen = bitmap + bitmap / static_cast<std::size_t>(config.attr_height);
    if (config.vic) {
        check(bytes.size() == 2 * screen, "two raw C-64 screens");
        return;
    }
    check(bytes.size() == 2 * (tape::header_size + screen + 1), "two ZX block pairs");
    const tape::tap_contents tap = tape::read_tap(bytes);
    check(tap.error.empty() && tap.blocks.size() == 4, "the screens' blocks read back");
    for (const tape::block& b : tap.blocks) check(b.checksum_ok, "the screens' checksums are right");
}


}  // namespace fuzz
