// Raw C-64 screens: per picture the odd screen, then the even one, each a
// bitmap followed by its colour bytes. Nothing in the data tells
// the attribute height; the file size must fit the one given.

#include "formats/c64_screen.h"
#include "scrview/readers.h"

namespace scrview {

reading read_c64_raw(std::span<const std::uint8_t> file, int attr_height) {
    reading result;
    const std::size_t screen_size = formats::c64_screen::screen_size(attr_height);
    const std::size_t picture_size = 2 * screen_size;
    if (file.empty()) {
        result.problems.push_back({"", "the file is empty"});
        return result;
    }
    const std::size_t whole = file.size() / picture_size;
    for (std::size_t p = 0; p < whole; ++p) {
        const auto bytes = file.subspan(p * picture_size, picture_size);
        result.c64_pictures.push_back({bytes.subspan(screen_size), bytes.first(screen_size), attr_height});
    }
    if (const std::size_t rest = file.size() % picture_size; rest != 0) {
        result.problems.push_back({"picture " + std::to_string(whole + 1),
                                   "only " + std::to_string(rest) + " of " + std::to_string(picture_size) +
                                       " bytes: the file is cut short, or its attribute height is not " +
                                       std::to_string(attr_height)});
    }
    return result;
}

}  // namespace scrview
