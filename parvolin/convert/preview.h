#pragma once
// The six previews of a converted picture, decoded afresh from the cells'
// attribute bytes and bitmaps, that is from what the target machine will
// show.

#include "parvolin/convert/cell.h"
#include "parvolin/convert/rgb_picture.h"
#include "parvolin/settings/settings.h"

namespace parvolin {

inline constexpr int preview_mode_count = 6;

// "Even VRAM", "Odd VRAM", "Even bitmap", "Odd bitmap", "Bitmap contents",
// "Average VRAM" for modes 0 to 5.
const char* preview_title(int view_mode);

// The mode after `view_mode`, back to 0 after the last.
int next_view_mode(int view_mode);

// Draws preview `view_mode` of the picture in `cells` into `scaled_view`
// (width x height of the settings); `work` is used for decoding.
void draw_preview(const settings& config, const cell_table& cells, colour_work& work, int view_mode,
                  rgb_picture& scaled_view);

}  // namespace parvolin
