#pragma once
// Pieces the parvolin harnesses share: settings made from a command line,
// the run-long tables, and the last steps of a conversion with the checks
// of what they write.

#include <initializer_list>
#include <memory>

#include "parvolin/convert/cell.h"
#include "parvolin/convert/display_buffer.h"
#include "parvolin/convert/work_raster.h"
#include "parvolin/settings/settings.h"

namespace fuzz {

// The run-long tables of the program; too large for the stack.
struct conversion_tables {
    parvolin::work_raster raster;
    parvolin::cell_table cells;
    parvolin::colour_work work;
};
conversion_tables& shared_tables();

// Switches read and checked as at start-up; the picture name is added.
parvolin::settings settings_for(std::initializer_list<const char*> switches);

// Dithering, reordering (without fixed colours) and the screens of the
// output file, checked for their size and, on tape, their checksums.
void finish_conversion(const parvolin::settings& config, conversion_tables& tables,
                       parvolin::display_buffer& scaled_view);

}  // namespace fuzz
