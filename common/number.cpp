/*
 * Turns decimal text into numbers in two ways: a digit loop that saturates instead of overflowing,
 * used by the lenient reader, and a strtol path that refuses whatever is not wholly a number in
 * range.
 */
#include "common/number.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace common {
namespace {

// 2^31, one above INT_MAX, so that a minus sign can still reach INT_MIN.
constexpr std::int64_t magnitude_limit = std::int64_t{INT_MAX} + 1;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

digit_run read_digits(const char* text) {
    digit_run run;
    for (; is_digit(*text); ++text) {
        // At most 2^31 * 10 + 9, far inside 64 bits, so the clamp below comes in time.
        const std::int64_t grown = run.magnitude * 10 + (*text - '0');
        run.magnitude = grown > magnitude_limit ? magnitude_limit : grown;
    }
    run.end = text;
    return run;
}

int read_number(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    const digit_run digits = read_digits(text);
    return negative ? static_cast<int>(-digits.magnitude) : digits.value();  // INT_MIN at the most
}

std::optional<long> read_number_in_range(const char* text, long low, long high) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || value < low || value > high) return std::nullopt;
    // strtol takes blanks in front; blanks behind (a value from a file, a
    // quoted "2 ") are as harmless.
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end != '\0') return std::nullopt;
    return value;
}

}  // namespace common
