/*
 * Puts the help together from two fixed pieces with the entry for -t between them. That entry is
 * built at each call from the list of picture forms, so a form added there appears in the help by
 * itself, and its text is broken into lines to match the fixed ones around it.
 */
#include "scrview/usage.h"

#include <cstddef>

#include "formats/picture_forms.h"

namespace scrview {
namespace {

constexpr const char* options_before_type =
    "Usage: scrview [OPTION]... FILE...\n"
    "Render ZX Spectrum and C-64 screens and video stream frames as PNG pictures.\n"
    "\n"
    "  -o, --output DIR        write the pictures into DIR (default: the current folder)\n"
    "  -s, --scale N           enlarge every picture N times (1 to 16, default 1)\n"
    "  -m, --model N           palette variant 0 or 1, as parvolin's -m (default 0)\n"
    "  -b, --bright-ratio N    brightness of ZX colours without the bright bit, 0 to 100 percent (default 66)\n"
    "  -v, --c64               read the files as raw C-64 screens\n"
    "  -a, --attr-height N     attribute height of C-64 screens: 1, 2, 4 or 8 (default 8)\n";

constexpr const char* options_after_type =
    "      --export FORMAT[,FORMAT...]\n"
    "                          write the pictures as FORMAT (default png): scr (ZX screen, 8-line cells),\n"
    "                          img (both ZX screens, 8-line cells), ifl (ZX screen, 2-line cells),\n"
    "                          mlt (ZX screen, 1-line cells), art (C-64 Art Studio hires, 8-line cells),\n"
    "                          hle and hlf (both C-64 screens, 8-line cells, as Hires-Lace and Hires-Interlace\n"
    "                          for C-64 interlace viewers), png, gif (animated, for browsers and viewers: each\n"
    "                          picture's two screens in turn, a stream's frames), slideshow (a ZX tape that\n"
    "                          shows the pictures by itself, 8-line cells; 4-line and 2-line cells on the\n"
    "                          48K, 128K and +2), player (a ZX tape that plays a stream's frames by itself)\n"
    "      --pace N            the player shows a new frame every N frame interrupts (1 to 255, default 4)\n"
    "      --blend RULE        how the blend pictures mix the two screens: light (default), the mean of their\n"
    "                          light, as the eye sees them; average, the mean of the numbers, as parvolin's\n"
    "                          preview shows them\n"
    "  -h, --help              show this help and exit\n"
    "\n"
    "A TAP file gives STEM-001-even.png, STEM-001-odd.png and STEM-001-blend.png per picture, and\n"
    "STEM-00001.png per stream frame; stream files also give STEM-contact.png. The other formats give\n"
    "STEM-001-even.scr and STEM-001-odd.scr, STEM-001.img, STEM-001.hle, STEM-001.gif (STEM.gif of a stream),\n"
    "and so on (STEM-00001.scr per stream frame); the slideshow STEM-slideshow.tap, the player STEM-player.tap.\n"
    "Exit status: 0 when every file was read and rendered, 1 when anything was wrong, 2 for a bad command line.\n";

// The longest line in characters, without its newline.
constexpr std::size_t help_width = 106;
// As wide as the option column of the fixed text, so further lines start under the first line's
// description.
constexpr const char* continuation = "                          ";

// The words of `text` after the option's name, broken into lines of the
// help's width, each further line under the first.
std::string wrapped(const std::string& first_line_start, const std::string& text) {
    std::string out = first_line_start;
    std::size_t line_length = out.size();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t space = text.find(' ', start);
        const std::string word = text.substr(start, space == std::string::npos ? std::string::npos : space - start);
        // The 1 stands for the space before the word. A line of 100 characters still takes a word
        // of 5 (100 + 1 + 5 = 106), while one of 6 starts a new line. Words are not split, so one
        // too long for a line of its own runs past the width.
        if (line_length + 1 + word.size() > help_width) {
            out += "\n";
            out += continuation;
            // The indent counts towards the width of the new line.
            line_length = std::string(continuation).size();
        } else if (start != 0) {
            out += ' ';
            ++line_length;
        }
        out += word;
        line_length += word.size();
        // Steps over the space just found, or ends the loop after the last word.
        start = space == std::string::npos ? text.size() : space + 1;
    }
    return out + "\n";
}

std::string type_option() {
    std::string forms;
    const auto all = formats::picture_forms();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The last name is joined with "or", the others with commas: three names give "a, b or c",
        // two give "a or b", and a single one stands alone.
        forms += (i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + std::string(all[i].name);
    }
    return wrapped("  -t, --type KIND         ", "read the files as KIND: tap, stream, c64 or a picture file (" +
                                                     forms + ") (default: recognised from the content)");
}

}  // namespace

// Both outer pieces are plain character pointers, which cannot be added to each other; the string
// in the middle makes the joining work.
std::string usage_text() { return options_before_type + type_option() + options_after_type; }

}  // namespace scrview
