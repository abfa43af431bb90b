/*
 * Turns built-in colour tables into the sixteen-entry palettes the machines show. A C-64 variant
 * is a full palette and is handed out unchanged, while a ZX variant holds just the eight bright
 * colours and gets its upper half computed from them. Palettes are returned by value, so greying
 * or otherwise altering one leaves the tables as they are. A variant number indexes a table
 * directly and must lie in 0..variant_count - 1.
 */
#include "formats/palette.h"

#include <algorithm>
#include <span>

#include "formats/machine.h"

namespace formats {

// The colours stand in rows of four, by colour number.
// clang-format off
const std::array<zx_variant, variant_count> zx_variants = {{
    {"RGB saturated",
     {{{0, 0, 0}, {0, 0, 255}, {255, 0, 0}, {255, 0, 255},
       {0, 255, 0}, {0, 255, 255}, {255, 255, 0}, {255, 255, 255}}}},
    {"PAL measured",
     {{{0, 0, 0}, {16, 16, 176}, {176, 0, 0}, {176, 48, 224},
       {32, 160, 32}, {48, 208, 255}, {208, 208, 64}, {255, 255, 255}}}},
}};

const std::array<c64_variant, variant_count> c64_variants = {{
    {"CCS64 default",
     {{{0, 0, 0}, {255, 255, 255}, {104, 55, 43}, {112, 164, 178},
       {111, 61, 134}, {88, 141, 67}, {53, 40, 121}, {184, 199, 111},
       {111, 79, 37}, {67, 57, 0}, {154, 103, 89}, {68, 68, 68},
       {108, 108, 108}, {154, 210, 132}, {108, 94, 181}, {149, 149, 149}}}},
    {"VIC-II by Olbik",
     {{{25, 29, 25}, {252, 249, 252}, {147, 58, 76}, {182, 250, 250},
       {210, 125, 237}, {106, 207, 111}, {79, 68, 216}, {251, 251, 139},
       {216, 156, 91}, {127, 83, 7}, {239, 131, 159}, {87, 87, 83},
       {163, 167, 167}, {183, 251, 191}, {163, 151, 255}, {239, 249, 231}}}},
}};
// clang-format on

std::int32_t grey_of(const rgb& colour) { return (299 * colour.red + 587 * colour.green + 114 * colour.blue) / 1000; }

void make_grey_palette(palette& colours, int palette_max) {
    // `palette_max` is the last entry to change, not a count, hence the + 1: 7 greys eight
    // entries, 15 all sixteen. It must not exceed 15.
    for (rgb& colour : std::span(colours).first(static_cast<std::size_t>(palette_max) + 1)) {
        // Taken before the entry is overwritten, as all three components feed it. The weights add
        // up to 1000, so a neutral colour keeps its value: {68, 68, 68} gives 68, while {0, 0,
        // 255} gives 29070 / 1000 = 29.
        const std::int32_t grey = grey_of(colour);
        colour = {grey, grey, grey};
    }
}

void derive_dark_half(palette& colours, int bright_ratio) {
    for (std::size_t k = 0; k < dark_bank; ++k) {
        const rgb& bright = colours[k];
        // Multiplying before dividing keeps the precision; the result is truncated, so 176 at 85
        // percent is 14960 / 100 = 149.
        colours[k + dark_bank] = {bright.red * bright_ratio / 100, bright.green * bright_ratio / 100,
                                  bright.blue * bright_ratio / 100};
    }
}

palette zx_palette(int palette_variant, int bright_ratio) {
    palette colours{};
    const auto& variant = zx_variants[static_cast<std::size_t>(palette_variant)].colours;
    std::copy(variant.begin(), variant.end(), colours.begin());
    // Must follow the copy, since it reads entries 0..7 to fill 8..15.
    derive_dark_half(colours, bright_ratio);
    return colours;
}

palette c64_palette(int palette_variant) { return c64_variants[static_cast<std::size_t>(palette_variant)].colours; }

palette machine_palette(const machine& target, int palette_variant, int bright_ratio) {
    // Machines compare by their id alone. The C-64 has no bright bit, so `bright_ratio` plays no
    // part there.
    return target == c64 ? c64_palette(palette_variant) : zx_palette(palette_variant, bright_ratio);
}

const char* variant_label(const machine& target, int palette_variant) {
    const auto variant = static_cast<std::size_t>(palette_variant);
    return target == c64 ? c64_variants[variant].label : zx_variants[variant].label;
}

}  // namespace formats
