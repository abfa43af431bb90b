#include "parvolin/window_pixels/title_buffer.h"

#include <algorithm>
#include <array>

#include "common/messages.h"
#include "common/version.h"

namespace parvolin {

title_buffer::title_buffer() { std::copy(program_name.begin(), program_name.end(), text_.begin()); }

const char* title_buffer::compose(std::string_view status) {
    std::size_t end = 0;
    // One byte stays free for the terminating zero.
    auto append = [&](std::string_view part) {
        const std::size_t room = capacity - 1 - end;
        const std::size_t count = std::min(part.size(), room);
        std::copy_n(part.begin(), count, text_.begin() + static_cast<std::ptrdiff_t>(end));
        end += count;
    };
    // The catalogue's frame filled in place: titles change with every
    // progress step, so no string is built for them.
    constexpr std::string_view slot = "{}";
    const std::string_view frame = common::message_text(common::message_id::window_title);
    const std::array<std::string_view, 2> parts{common::project_version, status};
    std::size_t from = 0;
    for (const std::string_view part : parts) {
        const std::size_t at = frame.find(slot, from);
        append(frame.substr(from, at - from));
        append(part);
        from = at + slot.size();
    }
    append(frame.substr(from));
    text_[end] = '\0';
    return text_.data();
}

}  // namespace parvolin
