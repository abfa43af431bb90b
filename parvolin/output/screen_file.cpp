#include "parvolin/output/screen_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "formats/c64_screen.h"
#include "formats/machine.h"
#include "formats/parvolin_file.h"
#include "formats/zx_screen.h"
#include "parvolin/errors/err.h"
#include "tape/tap_reader.h"

namespace parvolin {
namespace {

namespace zx = formats::zx_screen;
namespace c64 = formats::c64_screen;

// The screen's pixel rows from the top, one byte per 8 pixels: the cells
// hold them line by line.
void fill_rows(const formats::machine& target, int cell_height, const cell_table& cells, pair_screen screen,
               std::span<std::uint8_t> rows) {
    const auto columns = static_cast<std::size_t>(target.columns());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int y = static_cast<int>(i / columns);
        const cell& source = cells.at(y / cell_height, static_cast<int>(i % columns));
        rows[i] = source.bitmap[index_of(screen)][static_cast<std::size_t>(y % cell_height)];
    }
}

std::vector<std::uint8_t> attribute_bytes(const formats::machine& target, int cell_height, const cell_table& cells,
                                          pair_screen screen) {
    std::vector<std::uint8_t> bytes;
    for (int row = 0; row < target.height / cell_height; ++row) {
        for (int col = 0; col < target.columns(); ++col) bytes.push_back(cells.at(row, col).attr[index_of(screen)]);
    }
    return bytes;
}

// A file that ends inside a block (a run killed mid-write by an earlier
// version, a copy cut short) would hide every picture appended after it
// from whatever reads the tape; the file is refused before anything is
// written, while the lock keeps other runs from appending meanwhile.
void check_output_end(const formats::machine& target, const std::string& name, std::FILE* file) {
    // Pipes and devices have no end to look at, and are not opened twice.
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return;
    const common::file_lock lock(fileno(file));
    if (target == formats::c64) {
        const std::int64_t size = common::file_size(file);
        if (size < 0 || static_cast<std::uint64_t>(size) % formats::parvolin_file::c64_screen_unit == 0) return;
        err(name + " ends inside a screen: its " + std::to_string(size) +
            " bytes are no whole number of C-64 screens, which take a whole number of 1000 bytes each. Nothing "
            "was written; cut the file back to its whole screens or name another output file with -o");
    }
    const int reader = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0) return;
    const std::optional<std::uint64_t> cut = tape::find_cut_block(reader);
    ::close(reader);
    if (!cut) return;
    const std::string offset = std::to_string(*cut);
    err(name + " ends inside a block: the block at byte " + offset +
        " runs past the end of the file. Nothing was written; cut the file back to its whole blocks (truncate -s " +
        offset + " " + name + ") or name another output file with -o");
}

}  // namespace

std::vector<std::uint8_t> screen_bytes(const formats::machine& target, int cell_height, const cell_table& cells,
                                       pair_screen screen) {
    if (target == formats::c64) {
        c64::screen picture;
        picture.attr_height = cell_height;
        fill_rows(target, cell_height, cells, screen, picture.rows);
        picture.colour_bytes = attribute_bytes(target, cell_height, cells, screen);
        return c64::encode(picture);
    }
    zx::screen picture;
    picture.attr_height = cell_height;
    fill_rows(target, cell_height, cells, screen, picture.rows);
    picture.attributes = attribute_bytes(target, cell_height, cells, screen);
    return zx::encode(picture);
}

std::vector<std::uint8_t> encode_screens(const formats::machine& target, int cell_height, const cell_table& cells) {
    const std::vector<std::uint8_t> even = screen_bytes(target, cell_height, cells, pair_screen::even);
    const std::vector<std::uint8_t> odd = screen_bytes(target, cell_height, cells, pair_screen::odd);
    return formats::parvolin_file::encode_picture(target, {even, odd, cell_height});
}

common::unique_file open_output_file(const formats::machine& target, const std::string& name) {
    common::unique_file file = common::open_file(name.c_str(), "ab");
    if (!file) err("Cannot open output file");
    check_output_end(target, name, file.get());
    return file;
}

void write_screens(const formats::machine& target, int cell_height, const cell_table& cells, std::FILE* file,
                   std::FILE* out) {
    const std::vector<std::uint8_t> bytes = encode_screens(target, cell_height, cells);
    // Half a picture left behind would put every picture a later run
    // appends out of step with the blocks: the picture goes out in one
    // write under the file's lock, or the file goes back to its last whole
    // one.
    if (!common::append_whole(file, bytes)) err("Cannot write output file");
    std::fprintf(out, "saved.\n");
}

}  // namespace parvolin
