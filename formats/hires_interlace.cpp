/*
 * Binds the shared two-screen encoder and decoder to this format's fixed layout; size and address
 * checks happen there.
 */
#include "formats/hires_interlace.h"

namespace formats::hires_interlace {

std::vector<std::uint8_t> encode(std::span<const std::uint8_t> even, std::span<const std::uint8_t> odd) {
    return c64_memory_image::encode(layout, even, odd);
}

std::optional<c64_memory_image::screens> decode(std::span<const std::uint8_t> file) {
    return c64_memory_image::decode(layout, file);
}

}  // namespace formats::hires_interlace
