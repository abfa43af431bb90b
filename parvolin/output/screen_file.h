#pragma once
// The output file, laid out as formats/parvolin_file.h says: the screens of
// the cells in the target machine's layout, appended picture by picture.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/unique_file.h"
#include "formats/machine.h"
#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion_request.h"

namespace parvolin {

// One screen in the target's memory layout: the bitmap, then the attribute
// or colour bytes, cell rows from the top.
std::vector<std::uint8_t> screen_bytes(const formats::machine& target, int cell_height, const cell_table& cells,
                                       pair_screen screen);

// Everything one picture adds to the output file.
std::vector<std::uint8_t> encode_screens(const formats::machine& target, int cell_height, const cell_table& cells);

// Opened for appending: every run adds its pictures after those already
// there. A file that does not end on a whole picture is refused with a
// line that says where and how to cut it back; one that holds nothing of
// parvolin's for the request's machine (a text, a photo, the other
// machine's file), or C-64 pictures of another cell height, is refused as
// such.
common::unique_file open_output_file(const conversion_request& request, const std::string& name);

// Appends the picture's screens, whole or not at all and never mixed with
// another run's, and prints "saved.\n" once the file has taken every byte.
void write_screens(const formats::machine& target, int cell_height, const cell_table& cells, std::FILE* file,
                   std::FILE* out);

}  // namespace parvolin
