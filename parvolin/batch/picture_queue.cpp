#include "parvolin/batch/picture_queue.h"

#include <system_error>
#include <utility>

namespace parvolin {

picture_queue::picture_queue(std::vector<std::string> names) : names_(std::move(names)) {}

// A picture still on its way is waited for: its reading holds the file.
picture_queue::~picture_queue() {
    if (ahead_.valid()) ahead_.wait();
}

std::optional<loaded_picture> picture_queue::next() {
    if (next_ >= names_.size()) return std::nullopt;
    loaded_picture picture = ahead_.valid() ? ahead_.get() : load_picture(names_[next_]);
    ++next_;
    return picture;
}

void picture_queue::read_ahead() {
    if (next_ >= names_.size() || ahead_.valid()) return;
    try {
        ahead_ = std::async(std::launch::async, [name = names_[next_]] { return load_picture(name); });
    } catch (const std::system_error&) {
        // No thread to be had: the picture is read when its turn comes.
    }
}

}  // namespace parvolin
