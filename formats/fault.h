#pragma once
// What a reader found wrong with one part of a file while it went on past
// it, so that everything sound around it can still be used.

#include <string>

namespace formats {

struct fault {
    std::string where;  // "block 7", "picture 2", "frame 12"; empty for the whole file
    std::string message;
};

}  // namespace formats
