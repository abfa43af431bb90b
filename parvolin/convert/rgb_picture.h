#pragma once
// A target-sized picture in plain RGB: what the conversion shows of its
// work (the scaled picture, the matched rows as stripes, the dithered
// picture, the previews). Front ends turn it into whatever they show.

#include <cstddef>
#include <vector>

#include "parvolin/convert/conversion_request.h"

namespace parvolin {

class rgb_picture {
public:
    rgb_picture(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

    int width() const { return width_; }
    int height() const { return height_; }

    rgb& at(int x, int y) { return pixels_[index(x, y)]; }
    const rgb& at(int x, int y) const { return pixels_[index(x, y)]; }

    friend bool operator==(const rgb_picture&, const rgb_picture&) = default;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<rgb> pixels_;
};

}  // namespace parvolin
