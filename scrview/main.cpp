// scrview: shows what the ZX Spectrum and the C-64 will show. Renders the
// screens in parvolin's output files and the frames of quarnel's streams as
// PNG pictures.

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "formats/palette.h"
#include "render/screens.h"
#include "scrview/picture.h"
#include "scrview/readers.h"

namespace {

constexpr int usage_status = 2;
constexpr int contact_frames = 16;
constexpr std::size_t progress_step = 100;

struct options {
    std::filesystem::path output = ".";
    int scale = 1;
    int model = 0;
    int bright_ratio = 66;
    int attr_height = 8;
    std::optional<scrview::file_kind> forced;
};

const char* const usage_text =
    "Usage: scrview [OPTION]... FILE...\n"
    "Render ZX Spectrum and C-64 screens and video stream frames as PNG pictures.\n"
    "\n"
    "  -o, --output DIR        write the pictures into DIR (default: the current folder)\n"
    "  -s, --scale N           enlarge every picture N times (1 to 16, default 1)\n"
    "  -m, --model N           palette variant 0 or 1, as parvolin's -m (default 0)\n"
    "  -b, --bright-ratio N    brightness of ZX colours without the bright bit, 0 to 100 percent (default 66)\n"
    "  -v, --c64               read the files as raw C-64 screens\n"
    "  -a, --attr-height N     attribute height of C-64 screens: 1, 2, 4 or 8 (default 8)\n"
    "  -t, --type KIND         read the files as KIND: tap, stream or c64 (default: recognised from the content)\n"
    "  -h, --help              show this help and exit\n"
    "\n"
    "A TAP file gives STEM-001-even.png, STEM-001-odd.png and STEM-001-blend.png per picture, and\n"
    "STEM-00001.png per stream frame; stream files also give STEM-contact.png.\n"
    "Exit status: 0 when every file was read and rendered, 1 when anything was wrong, 2 for a bad command line.\n";

[[noreturn]] void usage_error(const std::string& message) {
    std::fprintf(stderr, "scrview: %s\nTry 'scrview --help' for more information.\n", message.c_str());
    std::exit(usage_status);
}

int number_option(const char* name, const char* text, int low, int high) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high) {
        usage_error(std::string("bad ") + name + " '" + text + "' (" + std::to_string(low) + " to " +
                    std::to_string(high) + ")");
    }
    return static_cast<int>(value);
}

options parse_options(int argc, char** argv, std::vector<std::string>& files) {
    static const option long_options[] = {
        {"output", required_argument, nullptr, 'o'},       {"scale", required_argument, nullptr, 's'},
        {"model", required_argument, nullptr, 'm'},        {"bright-ratio", required_argument, nullptr, 'b'},
        {"c64", no_argument, nullptr, 'v'},                {"attr-height", required_argument, nullptr, 'a'},
        {"type", required_argument, nullptr, 't'},         {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0}};
    options chosen;
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, ":o:s:m:b:va:t:h", long_options, nullptr)) != -1;) {
        switch (c) {
            case 'o': chosen.output = optarg; break;
            case 's': chosen.scale = number_option("scale", optarg, 1, 16); break;
            case 'm': chosen.model = number_option("model", optarg, 0, 1); break;
            case 'b': chosen.bright_ratio = number_option("bright ratio", optarg, 0, 100); break;
            case 'v': chosen.forced = scrview::file_kind::c64_raw; break;
            case 'a': {
                chosen.attr_height = number_option("attribute height", optarg, 1, 8);
                if (8 % chosen.attr_height != 0 || chosen.attr_height == 3 || chosen.attr_height == 6) {
                    usage_error(std::string("bad attribute height '") + optarg + "' (1, 2, 4 or 8)");
                }
                break;
            }
            case 't': {
                const std::string kind = optarg;
                if (kind == "tap") chosen.forced = scrview::file_kind::tap;
                else if (kind == "stream") chosen.forced = scrview::file_kind::stream_bin;
                else if (kind == "c64") chosen.forced = scrview::file_kind::c64_raw;
                else usage_error("bad type '" + kind + "' (tap, stream or c64)");
                break;
            }
            case 'h': std::fputs(usage_text, stdout); std::exit(0);
            case ':': usage_error(std::string("option '") + argv[optind - 1] + "' needs a value");
            default: usage_error(std::string("unknown option '") + argv[optind - 1] + "'");
        }
    }
    for (int i = optind; i < argc; ++i) files.emplace_back(argv[i]);
    if (files.empty()) usage_error("no file named");
    return chosen;
}

std::optional<std::vector<std::uint8_t>> read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

class file_job {
public:
    file_job(const options& chosen, std::string path) : options_(chosen), path_(std::move(path)) {
        stem_ = std::filesystem::path(path_).stem().string();
    }

    // True when everything in the file was sound and every picture was saved.
    bool run() {
        const auto bytes = read_whole_file(path_);
        if (!bytes) return fail("", std::string("cannot read the file: ") + std::strerror(errno));
        const auto kind = options_.forced ? options_.forced : scrview::detect_kind(*bytes, options_.attr_height);
        if (!kind) {
            return fail("", "its size (" + std::to_string(bytes->size()) +
                                " bytes) and content fit no known format (a TAP file, stream records, "
                                "or C-64 screens with attribute height " + std::to_string(options_.attr_height) + ")");
        }
        const scrview::reading reading = scrview::read_as(*kind, *bytes, options_.attr_height);
        for (const scrview::problem& p : reading.problems) fail(p.where, p.message);
        save_pictures(reading.zx_pictures, false);
        save_pictures(reading.c64_pictures, true);
        save_frames(reading.frames);
        report(reading);
        return sound_;
    }

private:
    bool fail(const std::string& where, const std::string& message) {
        std::fprintf(stderr, "scrview: %s: %s%s%s\n", path_.c_str(), where.c_str(), where.empty() ? "" : ": ",
                     message.c_str());
        sound_ = false;
        return false;
    }

    void save(const std::string& name, const scrview::picture& image) {
        const std::string path = (options_.output / name).string();
        const std::string error = scrview::save_png(path, scrview::enlarge(image, options_.scale));
        if (!error.empty()) {
            fail("", error);
        } else {
            ++saved_;
        }
    }

    void save_pictures(const std::vector<scrview::screen_pair>& pictures, bool c64) {
        const formats::palette colours =
            c64 ? formats::c64_palette(options_.model) : formats::zx_palette(options_.model, options_.bright_ratio);
        const render::machine target = c64 ? render::machine::c64 : render::machine::zx_spectrum;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const scrview::screen_pair& pair = pictures[i];
            const render::screen_pictures shown =
                render::render_screen_pair(target, pair.even, pair.odd, pair.attr_height, colours);
            char prefix[64];
            std::snprintf(prefix, sizeof prefix, "-%03zu-", i + 1);
            save(stem_ + prefix + "even.png", shown.even);
            save(stem_ + prefix + "odd.png", shown.odd);
            save(stem_ + prefix + "blend.png", shown.blended);
        }
    }

    void save_frames(const std::vector<scrview::stream_frame>& frames) {
        if (frames.empty()) return;
        const formats::palette colours = formats::zx_palette(options_.model, options_.bright_ratio);
        const std::size_t sheet_size = std::min<std::size_t>(contact_frames, frames.size());
        std::vector<scrview::picture> sheet;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const scrview::picture image = render::render_stream_frame(frames[i].samples, frames[i].attributes, colours);
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "-%05zu.png", i + 1);
            save(stem_ + suffix, image);
            // Evenly spaced frames, the first and the last among them.
            const std::size_t next = sheet_size == 1 ? 0 : sheet.size() * (frames.size() - 1) / (sheet_size - 1);
            if (sheet.size() < sheet_size && i == next) sheet.push_back(image);
            if (frames.size() > progress_step && ((i + 1) % progress_step == 0 || i + 1 == frames.size())) {
                std::fprintf(stderr, "scrview: %s: %zu of %zu frames\n", path_.c_str(), i + 1, frames.size());
            }
        }
        save(stem_ + "-contact.png", scrview::contact_sheet(sheet));
    }

    void report(const scrview::reading& reading) const {
        std::printf("%s: ", path_.c_str());
        if (!reading.zx_pictures.empty()) std::printf("%zu ZX Spectrum picture(s), ", reading.zx_pictures.size());
        if (!reading.c64_pictures.empty()) std::printf("%zu C-64 picture(s), ", reading.c64_pictures.size());
        if (!reading.frames.empty()) std::printf("%zu stream frame(s), ", reading.frames.size());
        std::printf("%zu PNG file(s) written to %s\n", saved_, options_.output.c_str());
    }

    const options& options_;
    std::string path_;
    std::string stem_;
    std::size_t saved_ = 0;
    bool sound_ = true;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    const options chosen = parse_options(argc, argv, files);
    std::error_code error;
    std::filesystem::create_directories(chosen.output, error);
    if (error) {
        std::fprintf(stderr, "scrview: cannot create %s: %s\n", chosen.output.c_str(), error.message().c_str());
        return 1;
    }
    bool sound = true;
    for (const std::string& file : files) sound = file_job(chosen, file).run() && sound;
    return sound ? 0 : 1;
}
