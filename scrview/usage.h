#pragma once
// scrview --help: the options, and the picture files -t takes from
// formats::picture_forms().

#include <string>

namespace scrview {

std::string usage_text();

}  // namespace scrview
