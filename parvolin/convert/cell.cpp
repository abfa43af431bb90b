/*
 * Turns palette numbers into a cell's working colours and back into its two stored colour bytes. A
 * candidate's numbers are looked up in the palette, the four colours are averaged into mixes, and
 * storing copies those mixes and encodes the bytes. The steps share one colour_work and must run
 * in that order, since storing does not recompute the mixes.
 */
#include "parvolin/convert/cell.h"

#include "formats/cell_colours.h"

namespace parvolin {
namespace {

// The bank whose bright bit a screen's colour byte carries: the searched
// one with bright per cell, else the same for every cell.
int written_bank(const conversion_request& request, int bank) {
    switch (request.bright) {
    case bright_mode::computed: return bank;
    case bright_mode::light: return formats::bright_bank;
    case bright_mode::dark: return formats::dark_bank;
    }
    // Reached only when bright holds none of the values above.
    return bank;
}

}  // namespace

void pick_colours(const palette& colours, colour_work& work, const candidate_colours& chosen) {
    // A bank is an offset into the palette: if the second bank starts at 8, number 2 there reads
    // entry 10.
    const auto entry = [&](int number, int bank) { return colours[static_cast<std::size_t>(number + bank)]; };
    work.work_colours[0] = entry(chosen.even_paper, chosen.even_bank);
    work.work_colours[1] = entry(chosen.even_ink, chosen.even_bank);
    work.work_colours[2] = entry(chosen.odd_paper, chosen.odd_bank);
    work.work_colours[3] = entry(chosen.odd_ink, chosen.odd_bank);
}

void mix_colours(colour_work& work, colour_mix rule) {
    for (std::size_t j = 0; j < 2; ++j) {
        for (std::size_t i = 0; i < 2; ++i) {
            // For example, j = 1 and i = 0 average work_colours[1] and [2] into mixes[2].
            work.mixes[2 * j + i] = formats::mix(rule, work.work_colours[j], work.work_colours[2 + i]);
        }
    }
}

// Leaves work.mixes untouched, so mix_colours must follow before they are used.
void load_cell_colours(const conversion_request& request, const cell& source, colour_work& work) {
    const formats::cell_colours even = formats::colours_of_byte(request.target, source.attr[0]);
    const formats::cell_colours odd = formats::colours_of_byte(request.target, source.attr[1]);
    pick_colours(request.colours, work, {even.paper, even.ink, odd.paper, odd.ink, even.bank, odd.bank});
}

void store_cell(const conversion_request& request, const colour_work& work, cell& target,
                const candidate_colours& chosen) {
    target.mixes = work.mixes;
    // Ink goes before paper here, the reverse of candidate_colours.
    target.attr[0] = formats::colour_byte(
        request.target, {chosen.even_ink, chosen.even_paper, written_bank(request, chosen.even_bank)});
    target.attr[1] = formats::colour_byte(request.target,
                                          {chosen.odd_ink, chosen.odd_paper, written_bank(request, chosen.odd_bank)});
}

candidate_colours fixed_candidate(const fixed_colours& fixed) {
    const auto& [even, odd] = fixed;
    // The constructor takes six ints, so swapped arguments would still compile.
    return {even.paper, even.ink, odd.paper, odd.ink, even.bank, odd.bank};
}

}  // namespace parvolin
