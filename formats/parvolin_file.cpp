#include "formats/parvolin_file.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "formats/zx_screen.h"

namespace formats::parvolin_file {
namespace {

std::string at_byte(std::uint64_t offset) { return "at byte " + std::to_string(offset); }

std::string count_of(std::uint64_t count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string lines_high(int cell_height) {
    return cell_height == 1 ? "1 line high" : std::to_string(cell_height) + " lines high";
}

bool named_ours(const tape::code_header& header) {
    std::string name(zx_screen::tape_name);
    name.resize(tape::name_size, ' ');
    return header.name == name;
}

bool is_text(std::span<const std::uint8_t> bytes) {
    return !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) {
        return (byte >= 0x20 && byte != 0x7F) || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
    });
}

}  // namespace

std::array<std::span<const std::uint8_t>, 2> in_file_order(const screen_pair& picture) {
    return {picture.odd, picture.even};
}

tape::tape_header zx_screen_header(int cell_height) {
    return tape::make_code_header(zx_screen::tape_name,
                                  static_cast<std::uint16_t>(zx_spectrum.screen_size(cell_height)),
                                  *zx_spectrum.load_address, tape::code_parameter);
}

std::vector<std::uint8_t> encode_picture(const machine& target, const screen_pair& picture) {
    if (!target.takes(picture.cell_height) || picture.even.size() != target.screen_size(picture.cell_height) ||
        picture.odd.size() != target.screen_size(picture.cell_height)) {
        throw std::invalid_argument("a picture's screens must be " + std::string(target.name) +
                                    " screens of its cell height");
    }
    std::vector<std::uint8_t> out;
    for (const std::span<const std::uint8_t> screen : in_file_order(picture)) {
        switch (target.which) {
        case machine::id::zx_spectrum:
            tape::append_block_pair(out, zx_screen_header(picture.cell_height), screen);
            break;
        case machine::id::c64: out.insert(out.end(), screen.begin(), screen.end()); break;
        }
    }
    return out;
}

std::size_t picture_size(const machine& target, int cell_height) {
    switch (target.which) {
    case machine::id::zx_spectrum: return 2 * (tape::header_size + target.screen_size(cell_height) + 1);
    case machine::id::c64: break;
    }
    return 2 * target.screen_size(cell_height);
}

std::optional<int> zx_screen_cell_height(const tape::code_header& header) {
    if (header.type != tape::code_file_type || !named_ours(header) ||
        header.start_address != zx_spectrum.load_address) {
        return std::nullopt;
    }
    return zx_spectrum.cell_height_of_size(header.data_length);
}

contents pair_zx_screens(std::span<const std::optional<found_screen>> screens) {
    contents result;
    for (std::size_t picture = 0; 2 * picture < screens.size(); ++picture) {
        const std::string where = "picture " + std::to_string(picture + 1);
        if (2 * picture + 1 == screens.size()) {
            result.faults.push_back({where, "the even screen is missing"});
            continue;
        }
        const std::optional<found_screen>& odd = screens[2 * picture];
        const std::optional<found_screen>& even = screens[2 * picture + 1];
        if (!odd || !even) continue;
        if (odd->cell_height != even->cell_height) {
            result.faults.push_back({where, "its two screens have different attribute heights"});
            continue;
        }
        result.pictures.push_back({even->bytes, odd->bytes, odd->cell_height});
    }
    return result;
}

contents read_c64(std::span<const std::uint8_t> file, int cell_height) {
    contents result;
    const std::size_t screen_size = c64.screen_size(cell_height);
    const std::size_t picture_size = parvolin_file::picture_size(c64, cell_height);
    if (file.empty()) {
        result.faults.push_back({"", "the file is empty"});
        return result;
    }
    const std::size_t whole = file.size() / picture_size;
    for (std::size_t p = 0; p < whole; ++p) {
        const auto bytes = file.subspan(p * picture_size, picture_size);
        // The odd screen comes first.
        result.pictures.push_back({bytes.subspan(screen_size), bytes.first(screen_size), cell_height});
    }
    if (const std::size_t rest = file.size() % picture_size; rest != 0) {
        result.faults.push_back({"picture " + std::to_string(whole + 1),
                                 "only " + std::to_string(rest) + " of " + std::to_string(picture_size) +
                                     " bytes: the file is cut short, or its attribute height is not " +
                                     std::to_string(cell_height)});
    }
    return result;
}

void zx_append_check::add(const tape::block_head& block) {
    const std::uint64_t end = block.offset + 2 + block.length;
    if (header_) {
        screen_start screen = *std::exchange(header_, std::nullopt);
        if (block.length >= 2 && block.flag == tape::data_flag) {
            if (block.length != data_length_ + 2u) {
                screen.damage = "its data block holds " + std::to_string(block.length - 2) +
                                " bytes, its header announced " + std::to_string(data_length_);
            }
            add_screen(screen, end);
            return;
        }
        // A reader takes the block for what it is: the next header, say.
        screen.damage = "its header is followed by no data block";
        add_screen(screen, block.offset);
    }
    const std::optional<tape::code_header> header =
        block.header_block ? tape::read_code_header(*block.header_block) : std::nullopt;
    if (!header) {
        mark_in_step(end);
        return;
    }
    const std::optional<int> cell_height = zx_screen_cell_height(*header);
    if (block.header_block->checksum_ok && cell_height) {
        ours_ = true;
        header_ = screen_start{block.offset, *cell_height, {}};
        data_length_ = header->data_length;
        return;
    }
    // A reader counts neither as a screen: a damaged header may have been
    // one of ours, and one that bears our name but no screen's layout is
    // damage too. The screens after it pair otherwise than they were
    // written.
    const bool damaged = !block.header_block->checksum_ok;
    if (damaged || named_ours(*header)) {
        ours_ = ours_ || named_ours(*header);
        if (derailed_.empty()) {
            derailed_ = "the header " + at_byte(block.offset) +
                        (damaged ? " fails its checksum" : " bears parvolin's name but announces no screen");
        }
        return;
    }
    mark_in_step(end);
}

void zx_append_check::add_screen(screen_start screen, std::uint64_t end) {
    ours_ = true;
    if (!odd_) {
        odd_ = std::move(screen);
        return;
    }
    const screen_start odd = *std::exchange(odd_, std::nullopt);
    ++pictures_;
    const std::string picture = "picture " + std::to_string(pictures_) + ", " + at_byte(odd.offset) + ", ";
    if (!odd.damage.empty()) {
        last_pair_fault_ = picture + "has a damaged odd screen (" + odd.damage + ")";
    } else if (!screen.damage.empty()) {
        last_pair_fault_ = picture + "has a damaged even screen (" + screen.damage + ")";
    } else if (odd.cell_height != screen.cell_height) {
        last_pair_fault_ = picture + "pairs screens of cells " + lines_high(odd.cell_height) + " and " +
                           lines_high(screen.cell_height);
    } else {
        last_pair_fault_.clear();
    }
    mark_in_step(end);
}

void zx_append_check::mark_in_step(std::uint64_t end) {
    if (!header_ && !odd_ && last_pair_fault_.empty() && derailed_.empty()) whole_end_ = end;
}

append_check zx_append_check::finish(std::optional<std::uint64_t> cut_block,
                                     std::span<const std::uint8_t> start) const {
    append_check check;
    check.whole_end = whole_end_;
    const std::string cut_finding =
        cut_block ? "the block " + at_byte(*cut_block) + " runs past the end of the file" : std::string();
    if (!ours_) {
        if (!cut_block) return check;  // nothing, or whole blocks of other programs
        check.result = append_check::verdict::not_ours;
        const std::optional<std::string> kind = other_file_kind(start);
        check.finding = "is no tape of parvolin's pictures: " +
                        (kind ? "it is " + *kind : cut_finding + ", and no screen of parvolin's comes before it");
        return check;
    }
    check.result = append_check::verdict::cut;
    if (cut_block) {
        check.finding = "ends inside a block: " + cut_finding;
    } else if (!derailed_.empty()) {
        check.finding = "does not end on a whole picture: " + derailed_;
    } else if (header_) {
        check.finding = "ends inside a picture: the screen " + at_byte(header_->offset) + " has no data block";
    } else if (odd_) {
        check.finding = "ends inside a picture: picture " + std::to_string(pictures_ + 1) + ", " +
                        at_byte(odd_->offset) + ", has its odd screen only";
    } else if (!last_pair_fault_.empty()) {
        check.finding = "ends inside a picture: " + last_pair_fault_;
    } else {
        check.result = append_check::verdict::whole;
    }
    return check;
}

append_check check_c64_append(std::uint64_t size, int cell_height, std::span<const std::uint8_t> start, bool tape) {
    append_check check;
    const auto picture_of = [](int height) { return std::uint64_t{picture_size(c64, height)}; };
    const auto screen_of = [](int height) { return std::uint64_t{c64.screen_size(height)}; };
    if (size % picture_of(cell_height) == 0) return check;

    const std::string bytes = "its " + std::to_string(size) + " bytes";
    check.result = append_check::verdict::not_ours;
    const std::string refusal = "is no file of parvolin's C-64 pictures: ";
    if (tape) {
        check.finding = refusal + "it is a tape, as the ZX Spectrum's pictures are written";
        return check;
    }
    if (const std::optional<std::string> kind = other_file_kind(start)) {
        check.finding = refusal + "it is " + *kind;
        return check;
    }
    const int smallest = *std::min_element(c64.cell_heights.begin(), c64.cell_heights.end(),
                                           [&](int a, int b) { return screen_of(a) < screen_of(b); });
    if (size < screen_of(smallest)) {
        check.finding = refusal + bytes + " are less than one screen";
        return check;
    }
    for (const int other : c64.cell_heights) {
        if (size % picture_of(other) == 0) {
            check.result = append_check::verdict::other_cell_height;
            check.file_cell_height = other;
            check.finding = "holds pictures of cells " + lines_high(other) + " (" + bytes + " are " +
                            std::to_string(size / picture_of(other)) + " of them), not " + lines_high(cell_height) +
                            " as this run's: nothing in a C-64 file tells its cell height, so a file holds pictures "
                            "of one";
            return check;
        }
    }
    check.result = append_check::verdict::cut;
    // Whole screens of one height, the last without its even screen: the
    // run's height first.
    std::vector<int> heights = {cell_height};
    std::copy_if(c64.cell_heights.begin(), c64.cell_heights.end(), std::back_inserter(heights),
                 [&](int h) { return h != cell_height; });
    for (const int height : heights) {
        if (size % screen_of(height) == 0) {
            check.whole_end = size - screen_of(height);
            const std::uint64_t screens = size / screen_of(height);
            check.finding = "ends inside a picture: " + bytes + " are " + count_of(screens, "screen") + " of cells " +
                            lines_high(height) + (screens == 1 ? ", without" : ", the last without") +
                            " its even screen";
            return check;
        }
    }
    check.whole_end = size - size % picture_of(cell_height);
    check.finding = "ends inside a screen: " + bytes + " are " +
                    count_of(size / picture_of(cell_height), "whole picture") + " of cells " + lines_high(cell_height) +
                    " and " + count_of(size % picture_of(cell_height), "byte") + " more";
    return check;
}

std::optional<std::string> other_file_kind(std::span<const std::uint8_t> start) {
    const auto opens_with = [&](std::initializer_list<std::uint8_t> signature) {
        return start.size() >= signature.size() && std::equal(signature.begin(), signature.end(), start.begin());
    };
    if (opens_with({0xFF, 0xD8, 0xFF})) return "a JPEG picture";
    if (opens_with({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return "a PNG picture";
    if (opens_with({'G', 'I', 'F', '8'})) return "a GIF picture";
    if (is_text(start)) return "text";
    return std::nullopt;
}

}  // namespace formats::parvolin_file
