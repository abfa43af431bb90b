#pragma once
// Window titles: the program name, its version and a status text, built
// in one fixed buffer that every title of the run reuses.

#include <array>
#include <string_view>

namespace parvolin {

inline constexpr std::string_view program_name = "Parvolin";

class title_buffer {
public:
    static constexpr std::size_t capacity = 1024;

    title_buffer();

    // "Parvolin 1.6: " and the text, cut where the buffer ends (a long file
    // name loses its tail, never overruns). Replaces the previous title
    // entirely; the result stays valid until the next call.
    const char* compose(std::string_view status);

private:
    std::array<char, capacity> text_{};
};

}  // namespace parvolin
