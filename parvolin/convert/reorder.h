#pragma once
// Brings every cell into one normal form among the encodings that show
// the same picture: swapping paper and ink while inverting a bitmap, or
// swapping the two screens, changes none of the four mixes.

#include <cstdint>

#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion_request.h"

namespace parvolin {

// About 2^16 times red minus the luminance; 0 for every grey.
std::int32_t red_difference(const rgb& colour);

// Per cell: no screen has more ink than paper pixels, then the even screen
// carries the screen with the smaller summed red difference. Only for
// searched colours: fixed colours keep the encoding they were given.
void reorder_vram(const conversion_request& request, cell_table& cells, colour_work& work);

}  // namespace parvolin
