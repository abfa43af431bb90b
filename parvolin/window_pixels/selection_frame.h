#pragma once
// The region selection on the decoded picture: its start, what the mouse
// buttons and the space bar make of it, and the one-pixel frame that shows
// it. No window code: the event loop that calls these lives in the view.

#include <cstdint>

#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/scale.h"
#include "parvolin/window_pixels/display_buffer.h"

namespace parvolin {

// Complements every byte of the pixel, the unused top byte of a 4-byte
// pixel included. Done twice, it restores the pixel exactly.
void invert_pixel(std::uint8_t* pixel, int bytes_per_pixel);

// Inverts the outline of the region in `src_view`: drawn when it is not
// shown, erased when it is. The part of the region outside the picture has
// no outline, so a frame cut at the right edge has no right side and one
// cut at the bottom no bottom edge. The corner must lie inside the picture.
void toggle_selection_frame(const conversion_request& request, const selection& region, display_buffer& src_view);

// The top-left block of the target's size.
selection initial_selection(const conversion_request& request);

// Button 1 moves the corner to the pointer, button 3 sizes the region to
// reach the pointer across or down, whichever needs the larger region
// (never below the target's width); other buttons change nothing. A press
// beyond the picture, which a window manager can make possible by
// enlarging the window, puts the corner on the picture's nearest pixel.
selection press_button(const conversion_request& request, const selection& region, unsigned button, int x, int y,
                       const display_buffer& src_view);

// The space bar: the corner stays, the width returns to the target's.
selection reset_selection_width(const conversion_request& request, const selection& region);

}  // namespace parvolin
