#pragma once
// Numbers from command lines and the environment. The programs' switches
// read numbers as C's atoi does, which takes what it can and never fails;
// where atoi would overflow, the value is held at the end of the int range
// instead, so that a long run of digits still means "as much as possible".

#include <climits>
#include <cstdint>
#include <optional>

namespace common {

// The decimal digits at the start of a text, and where they end.
struct digit_run {
    // Held at 2^31 once the digits pass it: no further digit can change a
    // result that is held to the int range.
    std::int64_t magnitude = 0;
    const char* end = nullptr;

    // The digits as an int, held at INT_MAX.
    int value() const { return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude); }
};

// No digit at the start gives a magnitude of 0 that ends where it began.
digit_run read_digits(const char* text);

// As atoi reads it (blanks, a sign, digits up to the first other
// character; none gives 0), held at the int limits.
int read_number(const char* text);

// The whole text a decimal number from `low` to `high` (blanks around it
// and a sign allowed, nothing else); nothing otherwise.
std::optional<long> read_number_in_range(const char* text, long low, long high);

}  // namespace common
