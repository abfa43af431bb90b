// Raw C-64 screens, as parvolin's file holds them (formats/parvolin_file.h).

#include <iterator>
#include <utility>

#include "formats/parvolin_file.h"
#include "scrview/readers.h"

namespace scrview {

// The format's own reader finds the pictures and the faults; both lists are moved over, so
// pictures returned beside a fault are still handed on.
reading read_c64_raw(std::span<const std::uint8_t> file, int cell_height) {
    formats::parvolin_file::contents pictures = formats::parvolin_file::read_c64(file, cell_height);
    reading result;
    result.c64_pictures = std::move(pictures.pictures);
    result.problems.insert(result.problems.end(), std::make_move_iterator(pictures.faults.begin()),
                           std::make_move_iterator(pictures.faults.end()));
    return result;
}

}  // namespace scrview
