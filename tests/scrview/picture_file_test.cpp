// scrview reading the machines' picture files: files built here byte by
// byte, recognised and read into the screens the machines show; every file
// scrview's own exports write, read back and written in the other forms;
// the faults of a file that is not the form it is read as; and the help and
// manual page held to the table of forms.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "formats/palette.h"
#include "formats/picture_forms.h"
#include "render/screens.h"
#include "scrview/exports.h"
#include "scrview/readers.h"
#include "scrview/usage.h"

namespace {

using bytes = std::vector<std::uint8_t>;

struct placed {
    std::size_t offset;
    std::uint8_t value;
};

// A file of `size` zero bytes but for those placed.
bytes built_file(std::size_t size, std::initializer_list<placed> file_bytes) {
    bytes file(size, 0);
    for (const placed& p : file_bytes) file[p.offset] = p.value;
    return file;
}

const formats::picture_form& form_named(const char* name) {
    const formats::picture_form* form = formats::find_picture_form(name);
    if (!form) throw std::invalid_argument(name);
    return *form;
}

scrview::reading recognised_and_read(const bytes& file) {
    const common::result<scrview::input_kind> kind = scrview::detect_kind(file, 8);
    if (!kind) throw std::runtime_error(kind.error());
    return scrview::read_as(*kind, file, 8);
}

struct fixture_case {
    const char* form;
    bytes file;
    // The screens read back: zero but for these bytes.
    std::vector<placed> even;
    std::vector<placed> odd;
};

TEST(ScrviewPictureFiles, HandBuiltFilesGiveTheirScreens) {
    const fixture_case cases[] = {
        {"scr", built_file(6912, {{0, 0x81}, {6144, 0x47}}), {{0, 0x81}, {6144, 0x47}}, {{0, 0x81}, {6144, 0x47}}},
        {"img", built_file(13824, {{0, 0xF0}, {6912, 0x0F}, {13823, 0x3C}}), {{0, 0xF0}}, {{0, 0x0F}, {6911, 0x3C}}},
        // Attributes 32 to a pair of pixel rows, then to a row.
        {"ifl", built_file(9216, {{6144 + 32, 0x12}}), {{6176, 0x12}}, {{6176, 0x12}}},
        {"mlt", built_file(12288, {{12287, 0x38}}), {{12287, 0x38}}, {{12287, 0x38}}},
        // Load address 0x2000, bitmap, video matrix, border colour 6 (no part of a screen).
        {"art",
         built_file(9009, {{1, 0x20}, {2, 0x80}, {8002, 0x10}, {9002, 0x06}}),
         {{0, 0x80}, {8000, 0x10}},
         {{0, 0x80}, {8000, 0x10}}},
        // 0x4000: bitmap A; 0x6000: matrix A; 0x8000: matrix B; 0xA000: bitmap B.
        {"hle",
         built_file(32770, {{1, 0x40}, {2, 0x80}, {2 + 0x2000, 0x21}, {2 + 0x4000, 0x34}, {2 + 0x6000, 0x01}}),
         {{0, 0x80}, {8000, 0x21}},
         {{0, 0x01}, {8000, 0x34}}},
        // 0x2000: bitmap A; 0x4400: matrix B; 0x4800: matrix A; 0x6000: bitmap B.
        {"hlf",
         built_file(24578, {{1, 0x20}, {2, 0x80}, {2 + 0x2800, 0x21}, {2 + 0x2400, 0x34}, {2 + 0x4000, 0x01}}),
         {{0, 0x80}, {8000, 0x21}},
         {{0, 0x01}, {8000, 0x34}}},
    };
    for (const fixture_case& c : cases) {
        SCOPED_TRACE(c.form);
        const formats::picture_form& form = form_named(c.form);
        const common::result<scrview::input_kind> kind = scrview::detect_kind(c.file, 8);
        ASSERT_TRUE(kind) << kind.error();
        EXPECT_EQ(kind->form, &form);
        const scrview::reading reading = scrview::read_as(*kind, c.file, 8);
        EXPECT_TRUE(reading.problems.empty());
        const bool c64 = *form.target == formats::c64;
        ASSERT_EQ((c64 ? reading.c64_pictures : reading.zx_pictures).size(), 1u);
        EXPECT_TRUE((c64 ? reading.zx_pictures : reading.c64_pictures).empty());
        const formats::screen_pair& pair = (c64 ? reading.c64_pictures : reading.zx_pictures)[0];
        EXPECT_EQ(pair.cell_height, form.cell_height);
        bytes even(form.screen_size()), odd(form.screen_size());
        for (const placed& p : c.even) even[p.offset] = p.value;
        for (const placed& p : c.odd) odd[p.offset] = p.value;
        EXPECT_EQ(bytes(pair.even.begin(), pair.even.end()), even);
        EXPECT_EQ(bytes(pair.odd.begin(), pair.odd.end()), odd);
    }
}

TEST(ScrviewPictureFiles, ReadScreensAreDrawnAsTheMachinesShowThem) {
    // 0x81 under bright white ink on black paper: ink, six paper pixels, ink.
    const scrview::reading scr = recognised_and_read(built_file(6912, {{0, 0x81}, {6144, 0x47}}));
    const formats::palette zx = formats::machine_palette(formats::zx_spectrum, 0, 66);
    const formats::screen_pair& screen = scr.zx_pictures.at(0);
    const render::screen_pictures zx_shown =
        render::render_screen_pair(formats::zx_spectrum, screen.even, screen.odd, 8, zx);
    EXPECT_EQ(zx_shown.blended.at(0, 0), zx[7]);
    EXPECT_EQ(zx_shown.blended.at(1, 0), zx[0]);
    EXPECT_EQ(zx_shown.blended.at(7, 0), zx[7]);

    // The Hires-Lace screens, gathered from their two banks.
    const scrview::reading hle = recognised_and_read(
        built_file(32770, {{1, 0x40}, {2, 0x80}, {2 + 0x2000, 0x21}, {2 + 0x4000, 0x34}, {2 + 0x6000, 0x01}}));
    const formats::palette c64 = formats::machine_palette(formats::c64, 0, 66);
    const formats::screen_pair& pair = hle.c64_pictures.at(0);
    const render::screen_pictures c64_shown = render::render_screen_pair(formats::c64, pair.even, pair.odd, 8, c64);
    EXPECT_EQ(c64_shown.even.at(0, 0), c64[2]);
    EXPECT_EQ(c64_shown.even.at(1, 0), c64[1]);
    EXPECT_EQ(c64_shown.odd.at(0, 0), c64[4]);
    EXPECT_EQ(c64_shown.odd.at(7, 0), c64[3]);
}

// A picture of patterned screens for each form's machine and cell height.
struct made_picture {
    bytes even;
    bytes odd;
};

bytes patterned(std::size_t size, unsigned seed) {
    bytes out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>((i * 13 + seed * 71) % 251 + 1);
    return out;
}

struct captured_files {
    std::map<std::string, bytes> files;
    scrview::export_sink sink{[this](const std::string& name, std::span<const std::uint8_t> b) {
                                  files[name].assign(b.begin(), b.end());
                                  return true;
                              },
                              [](const std::string&, const std::string&) {}, [](std::size_t, std::size_t) {}};
};

std::map<std::string, bytes> exported(const scrview::reading& contents, const char* form) {
    captured_files out;
    const scrview::input_file input{"in", "in", contents};
    scrview::find_export_format(form)->write(input, scrview::export_settings{}, out.sink);
    return out.files;
}

// Every form scrview writes, read back, is the picture it was written
// from; a pair read back and written in the other pair form of its machine
// is the file written from the picture in that form.
TEST(ScrviewPictureFiles, FilesScrviewWritesReadBackAndConvert) {
    std::vector<made_picture> zx, c64;
    for (const int cell_height : {8, 2, 1}) {
        const std::size_t size = formats::zx_spectrum.screen_size(cell_height);
        zx.push_back({patterned(size, static_cast<unsigned>(cell_height)), patterned(size, 100)});
    }
    c64.push_back({patterned(formats::c64.screen_size(8), 3), patterned(formats::c64.screen_size(8), 4)});
    scrview::reading pictures;
    for (std::size_t i = 0; i < zx.size(); ++i) {
        pictures.zx_pictures.push_back({zx[i].even, zx[i].odd, i == 0 ? 8 : i == 1 ? 2 : 1});
    }
    pictures.c64_pictures.push_back({c64[0].even, c64[0].odd, 8});

    for (const formats::picture_form& form : formats::picture_forms()) {
        SCOPED_TRACE(form.name);
        const std::map<std::string, bytes> files = exported(pictures, form.name);
        ASSERT_EQ(files.size(), form.screens() == 2 ? 1u : 2u);
        for (const auto& [name, file] : files) {
            SCOPED_TRACE(name);
            const scrview::reading back = recognised_and_read(file);
            const bool c64_form = *form.target == formats::c64;
            const auto& written_from = c64_form ? c64 : zx;
            const auto& read = c64_form ? back.c64_pictures : back.zx_pictures;
            ASSERT_EQ(read.size(), 1u);
            const made_picture* source = nullptr;
            for (const made_picture& p : written_from) {
                if (p.even.size() == form.screen_size()) source = &p;
            }
            ASSERT_NE(source, nullptr);
            const bool odd_file = name.find("-odd.") != std::string::npos;
            const bytes& first = odd_file ? source->odd : source->even;
            EXPECT_EQ(bytes(read[0].even.begin(), read[0].even.end()), first);
            EXPECT_EQ(bytes(read[0].odd.begin(), read[0].odd.end()), form.pair ? source->odd : first);
            if (!form.pair) continue;
            for (const formats::picture_form& other : formats::picture_forms()) {
                if (!other.pair || other.target != form.target) continue;
                EXPECT_EQ(exported(back, other.name), exported(pictures, other.name)) << "as " << other.name;
            }
        }
    }
}

struct fault_case {
    const char* form;
    bytes file;
    const char* message;
};

TEST(ScrviewPictureFiles, AFileThatIsNotTheFormNamedIsOneFault) {
    const fault_case cases[] = {
        {"art", bytes(9008, 0), "its size (9008 bytes) does not fit art, whose files hold 9009 bytes"},
        {"scr", bytes{}, "its size (0 bytes) does not fit scr, whose files hold 6912 bytes"},
        {"img", bytes(6912, 0), "its size (6912 bytes) does not fit img, whose files hold 13824 bytes"},
        {"hle", built_file(32770, {{1, 0x20}}), "its load address 0x2000 does not fit hle, whose files load at 0x4000"},
        {"hlf", built_file(24578, {{0, 0xFF}, {1, 0xFF}}),
         "its load address 0xFFFF does not fit hlf, whose files load at 0x2000"},
    };
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.form);
        const scrview::reading reading =
            scrview::read_as({scrview::file_kind::picture, &form_named(c.form)}, c.file, 8);
        ASSERT_EQ(reading.problems.size(), 1u);
        EXPECT_EQ(reading.problems[0].where, "");
        EXPECT_EQ(reading.problems[0].message, c.message);
        EXPECT_TRUE(reading.zx_pictures.empty() && reading.c64_pictures.empty());
    }
}

TEST(ScrviewPictureFiles, TheConvertersFilesComeFirstAndTypeDecides) {
    // A screen whose first bytes open a TAP header block is taken for a TAP
    // file, as before picture files were read; -t scr reads it as a screen.
    const bytes tap_like = built_file(6912, {{0, 0x13}, {2, 0x00}, {3, 0x03}});
    const common::result<scrview::input_kind> kind = scrview::detect_kind(tap_like, 8);
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->kind, scrview::file_kind::tap);
    const scrview::reading forced = scrview::read_as({scrview::file_kind::picture, &form_named("scr")}, tap_like, 8);
    ASSERT_EQ(forced.zx_pictures.size(), 1u);
    EXPECT_EQ(forced.zx_pictures[0].even[0], 0x13);

    // A size no kind fits: the line names every kind.
    EXPECT_EQ(scrview::detect_kind(bytes(1234, 7), 8).error(),
              "its size (1234 bytes) and content fit no known format (a TAP file, stream records, a picture file "
              "(scr, img, ifl, mlt, art, hle or hlf) or C-64 screens with attribute height 8)");
}

TEST(ScrviewPictureFiles, FormsAFileFitsAlikeAreNamedForTypeToChoose) {
    formats::picture_form twin = form_named("art");
    twin.name = "twin";
    const formats::picture_form table[] = {form_named("art"), twin, form_named("scr")};
    const bytes art = built_file(9009, {{1, 0x20}});
    EXPECT_EQ(scrview::detect_kind(art, 8, table).error(),
              "its size (9009 bytes) fits the picture files art and twin alike: name one with -t");
    const common::result<scrview::input_kind> scr = scrview::detect_kind(bytes(6912, 0), 8, table);
    ASSERT_TRUE(scr);
    EXPECT_EQ(scr->form, &table[2]);
}

// Runs of spaces and line breaks as one space.
std::string one_line(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || (!out.empty() && out.back() != ' ')) out += blank ? ' ' : c;
    }
    return out;
}

// Where `name` stands as a word of its own in `text` at `from` or after.
std::size_t word_at(const std::string& text, const std::string& name, std::size_t from) {
    const auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t at = text.find(name, from); at != std::string::npos; at = text.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at == 0 || !letter(text[at - 1])) && (end == text.size() || !letter(text[end]))) return at;
    }
    return std::string::npos;
}

// The help's --export paragraph names every form in the table's order, and
// the words in brackets after each name hold the row's help line.
TEST(ScrviewPictureFiles, HelpListsEveryFormWithItsHelpLine) {
    const std::string help = one_line(scrview::usage_text());
    const std::size_t start = help.find("--export FORMAT");
    const std::string exports = help.substr(start, help.find("--pace", start) - start);
    std::size_t at = 0;
    for (const formats::picture_form& form : formats::picture_forms()) {
        SCOPED_TRACE(form.name);
        const std::size_t named = word_at(exports, form.name, at + 1);
        ASSERT_NE(named, std::string::npos);
        const std::size_t close = exports.find(')', named);
        EXPECT_NE(exports.substr(named, close - named).find(form.help), std::string::npos);
        at = named;
    }
    const std::size_t type = help.find("--type KIND");
    ASSERT_NE(type, std::string::npos);
    const std::string type_line = help.substr(type, help.find("--export FORMAT") - type);
    for (const formats::picture_form& form : formats::picture_forms()) {
        EXPECT_NE(word_at(type_line, form.name, 0), std::string::npos) << form.name;
    }
}

std::string file_text(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The manual's FORMATS section has an entry per form in the table's order
// that gives the file's size, its machine and its cells; -t and --export
// name every form.
TEST(ScrviewPictureFiles, ManualPageDescribesEveryForm) {
    const std::string page = file_text(SCRVIEW_MANUAL);
    const std::size_t start = page.find(".SH FORMATS");
    ASSERT_NE(start, std::string::npos);
    const std::string section = page.substr(start, page.find(".SH ", start + 1) - start);
    std::size_t at = 0;
    for (const formats::picture_form& form : formats::picture_forms()) {
        SCOPED_TRACE(form.name);
        const std::size_t entry = section.find(std::string(".TP\n.B ") + form.name + "\n", at);
        ASSERT_NE(entry, std::string::npos);
        const std::string text = one_line(section.substr(entry, section.find(".TP", entry + 1) - entry));
        EXPECT_NE(text.find(std::to_string(form.file_size) + "-byte"), std::string::npos) << text;
        EXPECT_NE(text.find(form.target->name), std::string::npos) << text;
        EXPECT_NE(text.find("cells of " + std::to_string(form.cell_height) + " line"), std::string::npos) << text;
        at = entry;
    }
    for (const char* option : {".BR \\-t ", ".BR \\-\\-export ="}) {
        const std::size_t entry = page.find(option);
        ASSERT_NE(entry, std::string::npos) << option;
        const std::string text = page.substr(entry, page.find(".TP", entry) - entry);
        for (const formats::picture_form& form : formats::picture_forms()) {
            const bool named = text.find(std::string(".B ") + form.name + "\n") != std::string::npos ||
                               text.find(std::string(".BR ") + form.name + " ") != std::string::npos;
            EXPECT_TRUE(named) << option << " " << form.name;
        }
    }
}

struct table_row {
    std::string name;  // the format, its first cell
    std::string text;
};

// The rows of README's table of --export formats.
std::vector<table_row> readme_export_rows(const std::string& readme) {
    const std::size_t start = readme.find("| format | what | cell height | read by |");
    std::vector<table_row> rows;
    if (start == std::string::npos) return rows;
    std::istringstream lines(readme.substr(start));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);  // the rule under the heads
    while (std::getline(lines, line) && line.find("| `") != std::string::npos) {
        const std::size_t open = line.find('`') + 1;
        rows.push_back({line.substr(open, line.find('`', open) - open), line});
    }
    return rows;
}

// README's table of --export formats has a row per form in the table's
// order, with the file's size, its machine, its cells, whether it holds
// both screens and its load address; its other rows are the exports that
// are not picture files.
TEST(ScrviewPictureFiles, ReadmeTableDescribesEveryForm) {
    const std::vector<table_row> rows = readme_export_rows(file_text(SCRVIEW_README));
    std::vector<std::string> listed;
    for (const table_row& row : rows) {
        if (formats::find_picture_form(row.name) == nullptr) continue;
        listed.push_back(row.name);
        const formats::picture_form& form = form_named(row.name.c_str());
        SCOPED_TRACE(row.text);
        const std::string lines = form.cell_height == 1 ? " line" : " lines";
        EXPECT_NE(row.text.find(std::to_string(form.file_size) + " bytes"), std::string::npos);
        EXPECT_NE(row.text.find(std::string(" ").append(form.target->name).append(" ")), std::string::npos);
        EXPECT_NE(row.text.find("| " + std::to_string(form.cell_height) + lines), std::string::npos);
        EXPECT_EQ(row.text.find("both ") != std::string::npos, form.pair);
        if (form.load_address) {
            std::array<char, 8> address{};
            std::snprintf(address.data(), address.size(), "0x%04X", *form.load_address);
            EXPECT_NE(row.text.find(std::string("loading at ") + address.data()), std::string::npos);
        }
    }
    std::vector<std::string> names;
    for (const formats::picture_form& form : formats::picture_forms()) names.emplace_back(form.name);
    EXPECT_EQ(listed, names);
    std::vector<std::string> others;
    for (const table_row& row : rows) {
        if (formats::find_picture_form(row.name) == nullptr) others.push_back(row.name);
    }
    EXPECT_EQ(others, (std::vector<std::string>{"png", "gif", "slideshow", "player"}));
}

}  // namespace
