#pragma once
// The colours of the two target machines and the preparation every program
// that shows their screens shares: the built-in variants, the grey palette
// and the non-bright half of the ZX Spectrum palette.

#include <array>
#include <cstdint>

namespace formats {

struct machine;

// Components are nominally 0..255; sums, errors and clamped intermediate
// values may leave that range.
struct rgb {
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    friend bool operator==(const rgb&, const rgb&) = default;
};

// ZX Spectrum: entries 0..7 bright, 8..15 their non-bright counterparts.
// C-64: the sixteen colours by their number.
using palette = std::array<rgb, 16>;

// Added to a ZX colour number to reach its bright or non-bright entry.
inline constexpr int bright_bank = 0;
inline constexpr int dark_bank = 8;

struct zx_variant {
    const char* label;
    std::array<rgb, 8> colours;
};

struct c64_variant {
    const char* label;
    palette colours;
};

// Indexed by the palette variant (parvolin's and scrview's -m).
inline constexpr int variant_count = 2;
extern const std::array<zx_variant, variant_count> zx_variants;
extern const std::array<c64_variant, variant_count> c64_variants;

// The luminance the grey mode shows for a colour, truncated.
std::int32_t grey_of(const rgb& colour);

// Turns entries 0..palette_max into grey.
void make_grey_palette(palette& colours, int palette_max);

// The ZX Spectrum shows a colour without the bright bit at a fixed fraction
// of its bright intensity; entries 8..15 get entries 0..7 at `bright_ratio` percent.
void derive_dark_half(palette& colours, int bright_ratio);

// The palettes as the machines show them: `palette_variant`, the ZX one
// with its non-bright half at `bright_ratio` percent.
palette zx_palette(int palette_variant, int bright_ratio);
palette c64_palette(int palette_variant);
// The same for either machine.
palette machine_palette(const machine& target, int palette_variant, int bright_ratio);
// The name of `palette_variant` of the machine's palette.
const char* variant_label(const machine& target, int palette_variant);

}  // namespace formats
