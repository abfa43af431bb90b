#pragma once
// What scrview makes of the rendered pictures: enlargements and contact
// sheets.

#include <span>

#include "render/picture.h"

namespace scrview {

using render::picture;

// Each pixel becomes a factor x factor square.
picture enlarge(const picture& source, int factor);

// Thumbnails at half size, four to a row, on a dark background.
picture contact_sheet(std::span<const picture> frames);

}  // namespace scrview
