#pragma once
// The one kind of failure the encoder reports: a run cannot go on, and the
// text says why (the frame's file name where there is one). The program
// prints it as its error line and ends with status 1; nothing below the
// program's entry point ends the process.

#include <stdexcept>
#include <string>

namespace quarnel {

class error : public std::runtime_error {
public:
    explicit error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quarnel
