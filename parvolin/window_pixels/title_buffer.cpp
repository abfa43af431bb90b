#include "parvolin/window_pixels/title_buffer.h"

#include <algorithm>

#include "common/version.h"

namespace parvolin {

title_buffer::title_buffer() { std::copy(program_name.begin(), program_name.end(), text_.begin()); }

const char* title_buffer::compose(std::string_view status) {
    std::size_t end = program_name.size();
    // One byte stays free for the terminating zero.
    auto append = [&](std::string_view part) {
        const std::size_t room = capacity - 1 - end;
        const std::size_t count = std::min(part.size(), room);
        std::copy_n(part.begin(), count, text_.begin() + static_cast<std::ptrdiff_t>(end));
        end += count;
    };
    append(" ");
    append(common::project_version);
    append(": ");
    append(status);
    text_[end] = '\0';
    return text_.data();
}

}  // namespace parvolin
