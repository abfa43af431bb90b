#pragma once
// The region selection in the picture's window.

#include <optional>

#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/scale.h"
#include "parvolin/view/display.h"

namespace parvolin {

// Shows the selection frame on the open picture view and follows the mouse
// buttons and the space bar until Return; the frame is erased again.
// Nothing when the window was closed first.
std::optional<selection> select_region(const conversion_request& request, view& source);

}  // namespace parvolin
