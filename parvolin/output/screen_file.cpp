#include "parvolin/output/screen_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "common/file_reader.h"
#include "common/messages.h"
#include "common/printable.h"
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

namespace parvolin_file = formats::parvolin_file;

// The first bytes tell a picture or a text given as the output file.
constexpr std::size_t start_size = 4096;

std::vector<std::uint8_t> first_bytes(common::file_reader& file) {
    const auto start = file.read(0, static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), start_size)));
    if (!start) return {};
    return {start->begin(), start->end()};
}

// Whether the whole file is a tape: blocks that end with it, among them a
// sound standard header.
bool is_tape(common::file_reader& file) {
    bool header = false;
    const tape::walk_end end = tape::walk_blocks(file, [&header](const tape::block_head& block) {
        if (block.header_block && block.header_block->checksum_ok && tape::read_code_header(*block.header_block)) {
            header = true;
        }
    });
    return header && !end.cut_block && !end.unreadable;
}

parvolin_file::append_check check_zx_file(common::file_reader& file) {
    parvolin_file::zx_append_check check;
    const tape::walk_end end = tape::walk_blocks(file, [&check](const tape::block_head& block) { check.add(block); });
    // What cannot be read cannot be judged; the append goes ahead as ever.
    if (end.unreadable) return {};
    return check.finish(end.cut_block, first_bytes(file));
}

parvolin_file::append_check check_c64_file(const conversion_request& request, common::file_reader& file) {
    // Whole pictures are known by the size alone.
    if (file.size() % parvolin_file::picture_size(formats::c64, request.cell_height) == 0) return {};
    return parvolin_file::check_c64_append(file.size(), request.cell_height, first_bytes(file), is_tape(file));
}

[[noreturn]] void refuse(const std::string& name, const parvolin_file::append_check& check) {
    using verdict = parvolin_file::append_check::verdict;
    std::string advice(common::message_text(common::message_id::advice_other_output));
    if (check.result == verdict::cut) {
        advice = common::message(common::message_id::advice_cut_output,
                                 {std::to_string(check.whole_end), common::shell_quoted(name), advice});
    } else if (check.result == verdict::other_cell_height) {
        advice =
            common::message(common::message_id::advice_cell_height, {std::to_string(check.file_cell_height), advice});
    }
    err(common::message_id::output_refused, {common::printable_path(name), check.finding, advice});
}

// A file that does not end on a whole picture (a run killed mid-write by
// an earlier version, a copy cut short) would pair every screen appended
// after it with the wrong one, and a file of another kind would be spoilt:
// either is refused before anything is written, while the lock keeps other
// runs from appending meanwhile.
void check_output_end(const conversion_request& request, const std::string& name, std::FILE* output) {
    // Pipes and devices have no end to look at, and are not opened twice.
    struct stat info {};
    if (fstat(fileno(output), &info) != 0 || !S_ISREG(info.st_mode)) return;
    const common::file_lock lock(fileno(output));
    common::file_reader file(name);
    if (file.size() == 0) return;
    const parvolin_file::append_check check =
        request.target == formats::c64 ? check_c64_file(request, file) : check_zx_file(file);
    if (check.result != parvolin_file::append_check::verdict::whole) refuse(name, check);
}

}  // namespace

std::vector<std::uint8_t> screen_bytes(const formats::machine& target, int cell_height, const cell_table& cells,
                                       pair_screen screen) {
    if (target == formats::c64) {
        c64::screen picture;
        picture.cell_height = cell_height;
        fill_rows(target, cell_height, cells, screen, picture.rows);
        picture.colour_bytes = attribute_bytes(target, cell_height, cells, screen);
        return c64::encode(picture);
    }
    zx::screen picture;
    picture.cell_height = cell_height;
    fill_rows(target, cell_height, cells, screen, picture.rows);
    picture.attributes = attribute_bytes(target, cell_height, cells, screen);
    return zx::encode(picture);
}

std::vector<std::uint8_t> encode_screens(const formats::machine& target, int cell_height, const cell_table& cells) {
    const std::vector<std::uint8_t> even = screen_bytes(target, cell_height, cells, pair_screen::even);
    const std::vector<std::uint8_t> odd = screen_bytes(target, cell_height, cells, pair_screen::odd);
    return formats::parvolin_file::encode_picture(target, {even, odd, cell_height});
}

common::unique_file open_output_file(const conversion_request& request, const std::string& name) {
    common::unique_file file = common::open_file(name.c_str(), "ab");
    if (!file) err(common::message_id::cannot_open_output);
    check_output_end(request, name, file.get());
    return file;
}

void write_screens(const formats::machine& target, int cell_height, const cell_table& cells, std::FILE* file,
                   std::FILE* out) {
    const std::vector<std::uint8_t> bytes = encode_screens(target, cell_height, cells);
    // Half a picture left behind would put every picture a later run
    // appends out of step with the blocks: the picture goes out in one
    // write under the file's lock, or the file goes back to its last whole
    // one.
    if (!common::append_whole(file, bytes)) err(common::message_id::cannot_write_output);
    std::fprintf(out, "%s\n", common::message_text(common::message_id::saved_step).data());
}

}  // namespace parvolin
