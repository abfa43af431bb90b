#pragma once
// How both machine-code tapes start: a one-line BASIC program that runs by
// itself after LOAD "", loads the machine code behind it and calls it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace scrview {

// What BASIC does once the machine code returns.
enum class after_return {
    report,      // ends the program with BASIC's report
    hold_screen  // PAUSE 0: the screen stays as it is until a key is pressed
};

// Appends to `tape` the program "10 BORDER 0: CLEAR start-1: LOAD "" CODE :
// RANDOMIZE USR start", with ": PAUSE 0" for after_return::hold_screen, and
// the code's block pair, loading at `start`.
void append_loader_and_code(std::vector<std::uint8_t>& tape, const std::string& program_name,
                            const std::string& code_name, std::uint16_t start, std::span<const std::uint8_t> code,
                            after_return then = after_return::report);

}  // namespace scrview
