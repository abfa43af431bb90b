// parvolin: converts the selected region of JPEG pictures into pairs of
// ZX Spectrum or C-64 screens shown alternately.

#include <cstdio>

#include "parvolin/settings/err.h"
#include "parvolin/settings/settings.h"

namespace {

// This build has no window support yet, so no display can be opened; the
// conversion of pictures needs one for the selection.
void open_display() { parvolin::err("Cannot open display"); }

void run(int argc, char** argv) {
    parvolin::settings config;
    parvolin::parse_switches(config, argc, argv, stdout);
    parvolin::check_settings(config, argc, argv, stdout);
    open_display();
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
