#pragma once
// The six previews of a converted picture, decoded afresh from the cells'
// attribute bytes and bitmaps, that is from what the target machine will
// show.

#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/rgb_picture.h"

namespace parvolin {

// In the order the window steps through them.
enum class preview_mode {
    even_vram,        // the even screen as the machine shows it
    odd_vram,         // the odd screen
    even_bitmap,      // the even bitmap, ink black on white
    odd_bitmap,       // the odd bitmap
    bitmap_contents,  // four greys for the four mixes
    average_vram,     // the mixes, what the eye sees
};
inline constexpr int preview_mode_count = 6;

// "Even VRAM", "Odd VRAM", "Even bitmap", "Odd bitmap", "Bitmap contents",
// "Average VRAM".
const char* preview_title(preview_mode mode);

// The mode after `mode`, back to the first after the last.
preview_mode next_preview_mode(preview_mode mode);

// Draws preview `mode` of the picture in `cells` into `scaled_view`
// (width x height of the target); `work` is used for decoding.
void draw_preview(const conversion_request& request, const cell_table& cells, colour_work& work, preview_mode mode,
                  rgb_picture& scaled_view);

}  // namespace parvolin
