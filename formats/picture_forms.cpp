/*
 * Gathers the picture file formats of both machines in one table, so that callers can choose a
 * format by name or by a file's bytes and then read or write through the row they get. Small
 * adapters give each format's own encoder and decoder one common signature. Writers throw when
 * handed the wrong number of screens, while readers return nothing for a file that isn't theirs.
 * Rows live as long as the program, and lookups return pointers to them rather than copies.
 */
#include "formats/picture_forms.h"

#include <array>
#include <stdexcept>

#include "common/little_endian.h"
#include "formats/art_studio.h"
#include "formats/c64_memory_image.h"
#include "formats/zx_picture_files.h"

namespace formats {
namespace {

using byte_span = std::span<const std::uint8_t>;

// Every writer calls this before it indexes `screens`, which is what keeps screens[0] and
// screens[1] within the span.
void check_count(screen_spans screens, std::size_t count) {
    if (screens.size() != count) throw std::invalid_argument("a picture file holds one screen or a pair");
}

// The screen files of the ZX Spectrum: the screen's bytes as they are.
template <int cell_height>
std::vector<std::uint8_t> write_zx_screen(screen_spans screens) {
    check_count(screens, 1);
    // These files have no header, so their size is all a reader has to go by; a screen of another
    // cell height would be written as a file that read_zx_screen turns away.
    if (screens[0].size() != zx_spectrum.screen_size(cell_height)) {
        throw std::invalid_argument("the screen's size does not fit the file's cells");
    }
    return {screens[0].begin(), screens[0].end()};
}

// The cell height is a template argument so that each height becomes a plain function the table
// can point to.
template <int cell_height>
std::optional<form_screens> read_zx_screen(byte_span file) {
    if (file.size() != zx_spectrum.screen_size(cell_height)) return std::nullopt;
    return form_screens{{file.begin(), file.end()}};
}

std::vector<std::uint8_t> write_img(screen_spans screens) {
    check_count(screens, 2);
    return zx_picture_files::encode_img(screens[0], screens[1]);
}

std::optional<form_screens> read_img(byte_span file) {
    const std::optional<screen_pair> pair = zx_picture_files::decode_img(file);
    if (!pair) return std::nullopt;
    // Even screen first, odd second, as in read_two_screens; parvolin's own file has them the
    // other way round.
    return form_screens{{pair->even.begin(), pair->even.end()}, {pair->odd.begin(), pair->odd.end()}};
}

std::vector<std::uint8_t> write_art(screen_spans screens) {
    check_count(screens, 1);
    return art_studio::encode(screens[0]);
}

std::optional<form_screens> read_art(byte_span file) {
    std::optional<std::vector<std::uint8_t>> screen = art_studio::decode(file);
    if (!screen) return std::nullopt;
    return form_screens{std::move(*screen)};
}

template <const c64_memory_image::two_screen_layout& layout>
std::vector<std::uint8_t> write_two_screens(screen_spans screens) {
    check_count(screens, 2);
    return c64_memory_image::encode(layout, screens[0], screens[1]);
}

// One body serves both C-64 layouts. The layout is bound at compile time, which leaves a function
// of the same type as the other readers.
template <const c64_memory_image::two_screen_layout& layout>
std::optional<form_screens> read_two_screens(byte_span file) {
    std::optional<c64_memory_image::screens> both = c64_memory_image::decode(layout, file);
    if (!both) return std::nullopt;
    return form_screens{std::move(both->even), std::move(both->odd)};
}

namespace zx_files = zx_picture_files;
namespace image = c64_memory_image;

// Rows are filled by position, so their values must follow the order of picture_form's members.
// The row order is also the order in which searches go through the table. An empty load address
// means that the size alone identifies the file; the C-64 rows each give one.
const std::array<picture_form, 7> forms = {{
    {"scr", "SCR", "scr", &zx_spectrum, zx_files::scr_cell_height, false,
     zx_spectrum.screen_size(zx_files::scr_cell_height), std::nullopt, write_zx_screen<zx_files::scr_cell_height>,
     read_zx_screen<zx_files::scr_cell_height>, "ZX screen, 8-line cells"},
    {"img", "IMG", "img", &zx_spectrum, zx_files::img_cell_height, true, zx_files::img_size, std::nullopt, write_img,
     read_img, "both ZX screens, 8-line cells"},
    {"ifl", "IFL", "ifl", &zx_spectrum, zx_files::ifl_cell_height, false,
     zx_spectrum.screen_size(zx_files::ifl_cell_height), std::nullopt, write_zx_screen<zx_files::ifl_cell_height>,
     read_zx_screen<zx_files::ifl_cell_height>, "ZX screen, 2-line cells"},
    {"mlt", "MLT", "mlt", &zx_spectrum, zx_files::mlt_cell_height, false,
     zx_spectrum.screen_size(zx_files::mlt_cell_height), std::nullopt, write_zx_screen<zx_files::mlt_cell_height>,
     read_zx_screen<zx_files::mlt_cell_height>, "ZX screen, 1-line cells"},
    {"art", "Art Studio", "art", &c64, art_studio::cell_height, false, art_studio::file_size, art_studio::load_address,
     write_art, read_art, "C-64 Art Studio hires, 8-line cells"},
    {"hle", "Hires-Lace", "hle", &c64, image::cell_height, true, image::file_size(image::hires_lace),
     image::hires_lace.load_address, write_two_screens<image::hires_lace>, read_two_screens<image::hires_lace>,
     "both C-64 screens, 8-line cells"},
    {"hlf", "Hires-Interlace", "hlf", &c64, image::cell_height, true, image::file_size(image::hires_interlace),
     image::hires_interlace.load_address, write_two_screens<image::hires_interlace>,
     read_two_screens<image::hires_interlace>, "both C-64 screens, 8-line cells"},
}};

}  // namespace

bool picture_form::fits(std::span<const std::uint8_t> file) const {
    // The size is compared first, so the address word is read only from a file of the full length.
    return file.size() == file_size && (!load_address || common::read_word(file, 0) == *load_address);
}

std::span<const picture_form> picture_forms() { return forms; }

const picture_form* find_picture_form(std::string_view name) {
    // The comparison is exact, case included, and an unknown name gives a null pointer.
    for (const picture_form& form : forms) {
        if (name == form.name) return &form;
    }
    return nullptr;
}

// More than one form may fit, so all are returned, in the order of `table`, and none gives an
// empty list. The pointers lead into `table`, which must outlive them.
std::vector<const picture_form*> forms_fitting(std::span<const picture_form> table,
                                               std::span<const std::uint8_t> file) {
    std::vector<const picture_form*> fitting;
    for (const picture_form& form : table) {
        if (form.fits(file)) fitting.push_back(&form);
    }
    return fitting;
}

}  // namespace formats
