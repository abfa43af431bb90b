#pragma once
// What one conversion is asked to do: the target machine and its cell
// height, the palette, the bright rule, the colour limits and the search's
// penalty, how the two screens' colours mix, and the colours of every cell
// when they are fixed. The command line builds one; the core only reads it.

#include <optional>

#include "formats/colour_mix.h"
#include "formats/machine.h"
#include "formats/palette.h"

namespace parvolin {

// The names of the colour arithmetic, used throughout the core.
using formats::colour_mix;
using formats::palette;
using formats::rgb;

// Where a ZX Spectrum cell's colours come from. C-64 cells have no bright
// bit; their requests keep light or dark, which nothing reads.
enum class bright_mode {
    // Every cell bright.
    light,
    // No cell bright.
    dark,
    // Chosen per cell: the search tries both halves of the palette.
    computed,
};

// The paper and ink of one screen of every cell, with the palette bank
// (formats::bright_bank or formats::dark_bank) they come from.
struct fixed_screen_colours {
    int paper = 0;
    int ink = 0;
    int bank = formats::bright_bank;
    friend bool operator==(const fixed_screen_colours&, const fixed_screen_colours&) = default;
};

struct fixed_colours {
    fixed_screen_colours even;
    fixed_screen_colours odd;
    friend bool operator==(const fixed_colours&, const fixed_colours&) = default;
};

struct conversion_request {
    formats::machine target = formats::zx_spectrum;
    // Lines per attribute cell, one the target takes.
    int cell_height = 8;
    // The built-in palette variant, and the palette prepared from it: grey
    // when asked, and on the ZX Spectrum entries 8..15 the non-bright half
    // at bright_ratio percent.
    int palette_variant = 0;
    palette colours{};
    bright_mode bright = bright_mode::light;
    int bright_ratio = 66;
    bool grey = false;
    // Every colour component the matching and dithering reach is held to
    // min_sat..max_sat; each clamp costs `penalty` in the search.
    int min_sat = 0;
    int max_sat = 255;
    int penalty = 40000;
    // How the cell model mixes the colours of the two screens, and so what
    // the conversion aims at: the mean of the numbers (parvolin's default),
    // or the mean of the light (parvolin-batch's and the web page's), with
    // which the matching and the dithering work in light (light.h).
    colour_mix mix = colour_mix::average;
    // Without them the search chooses every cell's colours.
    std::optional<fixed_colours> fixed;

    int width() const { return target.width; }
    int height() const { return target.height; }
    // The highest colour number of one palette bank.
    int palette_max() const { return target.palette_size - 1; }
    bool bright_per_cell() const { return bright == bright_mode::computed; }
};

}  // namespace parvolin
