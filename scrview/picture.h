#pragma once
// What scrview makes of the rendered pictures: enlargements, contact
// sheets and PNG files.

#include <span>
#include <string>

#include "render/picture.h"

namespace scrview {

using render::picture;

// Each pixel becomes a factor x factor square.
picture enlarge(const picture& source, int factor);

// Thumbnails at half size, four to a row, on a dark background.
picture contact_sheet(std::span<const picture> frames);

// Returns an empty string on success, else what went wrong.
std::string save_png(const std::string& path, const picture& image);

}  // namespace scrview
