#pragma once
// Colour matching of a whole picture: every cell's four palette colours
// chosen by the exhaustive search (colour_search.h, on the cell pieces of
// match.h), rows shared out between threads.

#include <functional>

#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/rgb_picture.h"
#include "parvolin/convert/work_raster.h"

namespace parvolin {

struct search_tables;

// Chooses and stores the colours and mixes of one cell.
void match_cell(const conversion_request& request, const work_raster& raster, cell_table& cells, colour_work& work,
                int row, int col);

// Called after each cell row's preview has been drawn.
using row_callback = std::function<void(int cell_row)>;

// Matches every cell, bottom row first and right to left, drawing each
// matched row's mixes as stripes into `scaled_view`. `tables` are the
// run's candidate tables for `request`, made here when none are given.
void match_picture(const conversion_request& request, const work_raster& raster, cell_table& cells, colour_work& work,
                   rgb_picture& scaled_view, const row_callback& row_drawn, const search_tables* tables = nullptr);

}  // namespace parvolin
