#pragma once
// The window's part in the road of every picture: the picture shown for
// the selection, then the scaled picture, converted on space, the
// previews, and Return to save.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "parvolin/convert/conversion.h"
#include "parvolin/convert/conversion_request.h"
#include "parvolin/picture/picture_sequence.h"
#include "parvolin/view/display.h"
#include "parvolin/window_pixels/display_buffer.h"

namespace parvolin {

// A window closed from outside ends the run (fatal_error naming the
// picture).
class window_front_end : public picture_front_end {
public:
    window_front_end(const conversion_request& request, display_connection& display);
    ~window_front_end() override;

    bool obtain_buffers(std::uint32_t width, std::uint32_t height) override;
    std::optional<selection> choose_region(const std::string& name, const source_picture& picture) override;
    void convert(converter& conversion, conversion_observer& observer) override;

    void status(std::string_view text) override;
    void lines_changed(const rgb_picture& shown, int first, int count) override;

private:
    [[noreturn]] void window_closed() const;
    // Space and Return in the result view; false when the window was
    // closed instead.
    bool run_viewer(converter& conversion, conversion_observer& observer);

    const conversion_request& request_;
    display_connection& display_;
    std::string name_;
    std::optional<display_buffer> src_view_;
    std::optional<display_buffer> scaled_view_;
    std::unique_ptr<view> source_;
    std::unique_ptr<view> result_;
};

}  // namespace parvolin
