/*
 * Stores and fetches single pixels through one shared byte offset, and mixes two pictures
 * component by component.
 */
#include "render/picture.h"

#include <algorithm>

namespace render {
namespace {

// Clamped before the narrowing cast, which would otherwise turn 256 into 0.
std::uint8_t component(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

void picture::set(int x, int y, const rgb& colour) {
    std::uint8_t* p = &pixels[byte_offset(x, y)];
    p[0] = component(colour.red);
    p[1] = component(colour.green);
    p[2] = component(colour.blue);
}

rgb picture::at(int x, int y) const {
    const std::uint8_t* p = &pixels[byte_offset(x, y)];
    return {p[0], p[1], p[2]};
}

picture blend(const picture& even, const picture& odd, formats::colour_mix rule) {
    // The size comes from `even` alone, so `odd` must hold at least as many bytes.
    picture mixed(even.width, even.height);
    for (std::size_t i = 0; i < mixed.pixels.size(); ++i) {
        mixed.pixels[i] = static_cast<std::uint8_t>(formats::mix_component(rule, even.pixels[i], odd.pixels[i]));
    }
    return mixed;
}

}  // namespace render
