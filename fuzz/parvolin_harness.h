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

// The screens of the output file made from the converted cells, checked
// for their size and, on tape, their checksums.
void check_screens(const parvolin::settings& config, const parvolin::cell_table& cells);

}  // namespace fuzz
