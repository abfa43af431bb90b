#pragma once
// A cell's colour byte as numbers, for either machine's layout: its ink,
// its paper and the palette bank they come from (the ZX Spectrum's bright
// or non-bright half; the C-64 has one bank of sixteen).

#include <cstdint>
#include <utility>

#include "formats/c64_screen.h"
#include "formats/machine.h"
#include "formats/palette.h"
#include "formats/zx_screen.h"

namespace formats {

struct cell_colours {
    int ink = 0;
    int paper = 0;
    int bank = bright_bank;
    friend constexpr bool operator==(const cell_colours&, const cell_colours&) = default;
};

constexpr cell_colours colours_of_byte(const machine& target, std::uint8_t byte) {
    if (target.colour_bytes == colour_byte_layout::c64_nibbles) {
        const c64_screen::colours colours = c64_screen::colours::of(byte);
        return {colours.ink, colours.paper, bright_bank};
    }
    const zx_screen::attribute attribute = zx_screen::attribute::of(byte);
    return {attribute.ink, attribute.paper, attribute.bright ? bright_bank : dark_bank};
}

// The ZX Spectrum's bright bit is set for colours of the bright bank.
constexpr std::uint8_t colour_byte(const machine& target, const cell_colours& colours) {
    if (target.colour_bytes == colour_byte_layout::c64_nibbles) {
        return c64_screen::colours{colours.ink, colours.paper}.byte();
    }
    return zx_screen::attribute{colours.ink, colours.paper, colours.bank == bright_bank}.byte();
}

// The byte with ink and paper trading places; every other bit stays.
constexpr std::uint8_t swap_ink_and_paper(const machine& target, std::uint8_t byte) {
    if (target.colour_bytes == colour_byte_layout::c64_nibbles) {
        c64_screen::colours colours = c64_screen::colours::of(byte);
        std::swap(colours.ink, colours.paper);
        return colours.byte();
    }
    zx_screen::attribute attribute = zx_screen::attribute::of(byte);
    std::swap(attribute.ink, attribute.paper);
    return attribute.byte();
}

}  // namespace formats
