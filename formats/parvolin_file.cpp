/*
 * Writes pictures in the layout of parvolin's output file, pairs screens read from such a file
 * back into pictures, and judges whether an existing file can take more. The odd screen comes
 * before the even one throughout, and the pairing rests on position alone, so one lost screen
 * would shift all pairs after it. For a tape, zx_append_check is fed block by block and then asked
 * for its verdict with finish; a C-64 file carries no structure and is judged by its size and
 * first bytes. Results of reading are spans into the caller's bytes, which must outlive them.
 */
#include "formats/parvolin_file.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "common/messages.h"
#include "formats/zx_screen.h"

namespace formats::parvolin_file {
namespace {

using common::message;
using common::message_id;

std::string at_byte(std::uint64_t offset) { return message(message_id::file_at_byte, {std::to_string(offset)}); }

std::string count_of(std::uint64_t count, message_id one, message_id many) {
    // Just 1 takes the singular wording; 0 takes the plural.
    return message(count == 1 ? one : many, {std::to_string(count)});
}

std::string lines_high(int cell_height) {
    return count_of(static_cast<std::uint64_t>(cell_height), message_id::file_one_line_high,
                    message_id::file_lines_high);
}

std::string picture_number(std::size_t number) { return message(message_id::file_picture, {std::to_string(number)}); }

bool named_ours(const tape::code_header& header) {
    std::string name(zx_screen::tape_name);
    // The header's name field has a fixed width, so the name is padded with spaces before the
    // whole field is compared.
    name.resize(tape::name_size, ' ');
    return header.name == name;
}

bool is_text(std::span<const std::uint8_t> bytes) {
    // The emptiness test is needed because all_of holds for an empty range, which would make an
    // empty file text.
    return !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) {
        // Bytes from 0x80 up pass, so text in an 8-bit encoding or UTF-8 counts too; a single zero
        // byte is enough to fail.
        return (byte >= 0x20 && byte != 0x7F) || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
    });
}

}  // namespace

std::array<std::span<const std::uint8_t>, 2> in_file_order(const screen_pair& picture) {
    return {picture.odd, picture.even};
}

tape::tape_header zx_screen_header(int cell_height) {
    // The longest screen, 12288 bytes with 1-line cells, fits the 16-bit length field, so the cast
    // loses nothing for a height the machine takes.
    return tape::make_code_header(zx_screen::tape_name,
                                  static_cast<std::uint16_t>(zx_spectrum.screen_size(cell_height)),
                                  *zx_spectrum.load_address, tape::code_parameter);
}

std::vector<std::uint8_t> encode_picture(const machine& target, const screen_pair& picture) {
    // The height is tested first: screen_size divides by it, and the short circuit keeps a height
    // of 0 from getting that far. Both screens are checked before a byte is written, so a bad pair
    // yields no partial output.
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

// Must agree with what encode_picture appends, since check_c64_append and read_c64 find picture
// boundaries by it. A C-64 picture of 8-line cells takes 2 * 9000 = 18000 bytes.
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
    // The length alone gives the height, as the four screen sizes differ: 6912, 7680, 9216 and
    // 12288 bytes for 8, 4, 2 and 1 lines.
    return zx_spectrum.cell_height_of_size(header.data_length);
}

contents pair_zx_screens(std::span<const std::optional<found_screen>> screens) {
    contents result;
    // The condition lets an unpaired last screen have its turn: with five screens, `picture` runs
    // 0, 1, 2, and the third round finds slot 4 without a slot 5.
    for (std::size_t picture = 0; 2 * picture < screens.size(); ++picture) {
        const std::string where = picture_number(picture + 1);
        // Has to come before the slots are read, because the even one would lie past the end of
        // the span.
        if (2 * picture + 1 == screens.size()) {
            result.faults.push_back({where, message(message_id::file_even_screen_missing)});
            continue;
        }
        const std::optional<found_screen>& odd = screens[2 * picture];
        const std::optional<found_screen>& even = screens[2 * picture + 1];
        // The picture's number is used up all the same, so later faults still name the right place
        // on the tape.
        if (!odd || !even) continue;
        if (odd->cell_height != even->cell_height) {
            result.faults.push_back({where, message(message_id::file_screen_heights_differ)});
            continue;
        }
        // The pair takes its even screen first, the reverse of the order on the tape.
        result.pictures.push_back({even->bytes, odd->bytes, odd->cell_height});
    }
    return result;
}

contents read_c64(std::span<const std::uint8_t> file, int cell_height) {
    contents result;
    const std::size_t screen_size = c64.screen_size(cell_height);
    const std::size_t picture_size = parvolin_file::picture_size(c64, cell_height);
    // Tested apart because 0 bytes leave no remainder below: the file would pass with neither a
    // picture nor a fault.
    if (file.empty()) {
        result.faults.push_back({"", message(message_id::file_empty)});
        return result;
    }
    const std::size_t whole = file.size() / picture_size;
    for (std::size_t p = 0; p < whole; ++p) {
        const auto bytes = file.subspan(p * picture_size, picture_size);
        // The odd screen comes first.
        result.pictures.push_back({bytes.subspan(screen_size), bytes.first(screen_size), cell_height});
    }
    // With 8-line cells, a file of 40000 bytes holds two whole pictures of 18000 bytes, and the
    // remaining 4000 are reported as picture 3.
    if (const std::size_t rest = file.size() % picture_size; rest != 0) {
        result.faults.push_back({picture_number(whole + 1), message(message_id::c64_picture_cut,
                                                                    {std::to_string(rest), std::to_string(picture_size),
                                                                     std::to_string(cell_height)})});
    }
    return result;
}

// Works as a small state machine. A sound header of ours is held in `header_` until the next
// block, which either serves as its data or shows that the data is missing. Each screen so settled
// goes to add_screen, and other blocks merely move the end of the whole part while nothing is
// pending.
void zx_append_check::add(const tape::block_head& block) {
    // A block in a TAP image is preceded by a two-byte length that does not count itself, so this
    // is the offset just past the block.
    const std::uint64_t end = block.offset + 2 + block.length;
    if (header_) {
        // Emptied at once, since mark_in_step, which add_screen may reach, does nothing while a
        // header is pending.
        screen_start screen = *std::exchange(header_, std::nullopt);
        // A data block carries a flag and a checksum byte around its data, so 6912 bytes of screen
        // make a length of 6914. The lower bound of 2 also keeps the subtraction in the message
        // from wrapping.
        if (block.length >= 2 && block.flag == tape::data_flag) {
            if (block.length != data_length_ + 2u) {
                screen.damage = message(message_id::zx_data_block_length,
                                        {std::to_string(block.length - 2), std::to_string(data_length_)});
            }
            add_screen(screen, end);
            return;
        }
        // A reader takes the block for what it is: the next header, say.
        screen.damage = message(message_id::zx_no_data_block);
        // The damaged screen still takes its place in the pairing. There is no return here: the
        // block itself has yet to be examined and may open the next screen.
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
        // Kept for the next call, which compares the data block's length with it.
        data_length_ = header->data_length;
        return;
    }
    // A reader counts neither as a screen: a damaged header may have been
    // one of ours, and one that bears our name but no screen's layout is
    // damage too. The screens after it pair otherwise than they were
    // written.
    const bool damaged = !block.header_block->checksum_ok;
    // A header with a bad checksum puts the pairing in doubt whatever its name, but only our name
    // marks the file as ours.
    if (damaged || named_ours(*header)) {
        ours_ = ours_ || named_ours(*header);
        // The first such damage is the one reported. It is not cleared again, so `whole_end_`
        // stays before it for the rest of the file.
        if (derailed_.empty()) {
            derailed_ =
                message(damaged ? message_id::zx_header_checksum_fails : message_id::zx_header_announces_no_screen,
                        {at_byte(block.offset)});
        }
        return;
    }
    mark_in_step(end);
}

// The first screen of a pair waits in `odd_`, and the second completes the pair and settles its
// fault.
void zx_append_check::add_screen(screen_start screen, std::uint64_t end) {
    ours_ = true;
    if (!odd_) {
        odd_ = std::move(screen);
        return;
    }
    const screen_start odd = *std::exchange(odd_, std::nullopt);
    // Damaged pairs count too, so the number is the picture's position in the file.
    ++pictures_;
    const std::string number = std::to_string(pictures_);
    const std::string where = at_byte(odd.offset);
    // One fault is kept per pair, the odd screen's damage before the even one's. Cell heights are
    // compared only when both screens are whole.
    if (!odd.damage.empty()) {
        last_pair_fault_ = message(message_id::zx_pair_damaged_odd, {number, where, odd.damage});
    } else if (!screen.damage.empty()) {
        last_pair_fault_ = message(message_id::zx_pair_damaged_even, {number, where, screen.damage});
    } else if (odd.cell_height != screen.cell_height) {
        last_pair_fault_ = message(message_id::zx_pair_cell_heights,
                                   {number, where, lines_high(odd.cell_height), lines_high(screen.cell_height)});
    } else {
        // A whole pair wipes the fault of the one before it. A damaged picture in the middle of
        // the file therefore doesn't stop an append: its two screens kept the pairing in step.
        last_pair_fault_.clear();
    }
    mark_in_step(end);
}

void zx_append_check::mark_in_step(std::uint64_t end) {
    // The end moves only when a screen appended there would be an odd one and the last pair is
    // whole. Another program's block after a whole picture moves it; one between an odd screen and
    // its even screen doesn't.
    if (!header_ && !odd_ && last_pair_fault_.empty() && derailed_.empty()) whole_end_ = end;
}

append_check zx_append_check::finish(std::optional<std::uint64_t> cut_block,
                                     std::span<const std::uint8_t> start) const {
    append_check check;
    check.whole_end = whole_end_;
    const std::string cut_finding =
        cut_block ? message(message_id::zx_block_past_end, {at_byte(*cut_block)}) : std::string();
    if (!ours_) {
        if (!cut_block) return check;  // nothing, or whole blocks of other programs
        check.result = append_check::verdict::not_ours;
        const std::optional<std::string> kind = other_file_kind(start);
        check.finding = kind ? message(message_id::zx_not_our_tape_kind, {*kind})
                             : message(message_id::zx_not_our_tape_cut, {cut_finding});
        return check;
    }
    // Taken as cut until every reason below is ruled out. A block running past the end is named
    // first, then lost pairing, since the pending header and odd screen mean little once the
    // pairing is out of step.
    check.result = append_check::verdict::cut;
    if (cut_block) {
        check.finding = message(message_id::zx_ends_inside_block, {cut_finding});
    } else if (!derailed_.empty()) {
        check.finding = message(message_id::zx_not_whole_picture, {derailed_});
    } else if (header_) {
        check.finding = message(message_id::zx_screen_without_data, {at_byte(header_->offset)});
    } else if (odd_) {
        // The waiting odd screen belongs to a picture not yet counted, hence the + 1.
        check.finding = message(message_id::zx_odd_screen_only, {std::to_string(pictures_ + 1), at_byte(odd_->offset)});
    } else if (!last_pair_fault_.empty()) {
        check.finding = message(message_id::zx_ends_inside_picture, {last_pair_fault_});
    } else {
        check.result = append_check::verdict::whole;
    }
    return check;
}

append_check check_c64_append(std::uint64_t size, int cell_height, std::span<const std::uint8_t> start, bool tape) {
    append_check check;
    const auto picture_of = [](int height) { return std::uint64_t{picture_size(c64, height)}; };
    const auto screen_of = [](int height) { return std::uint64_t{c64.screen_size(height)}; };
    // An empty file passes here as well, as 0 is a multiple of any picture size.
    if (size % picture_of(cell_height) == 0) return check;

    const std::string bytes = std::to_string(size);
    check.result = append_check::verdict::not_ours;
    if (tape) {
        check.finding = message(message_id::c64_file_is_tape);
        return check;
    }
    if (const std::optional<std::string> kind = other_file_kind(start)) {
        check.finding = message(message_id::c64_file_is_other, {*kind});
        return check;
    }
    // The tallest cells need the fewest colour bytes, so this finds the 8-line screen of 8000 +
    // 1000 = 9000 bytes.
    const int smallest = *std::min_element(c64.cell_heights.begin(), c64.cell_heights.end(),
                                           [&](int a, int b) { return screen_of(a) < screen_of(b); });
    if (size < screen_of(smallest)) {
        check.finding = message(message_id::c64_file_below_screen, {bytes});
        return check;
    }
    // Sizes can fit several heights, and the first in the machine's list wins: for a run of 1-line
    // cells, 72000 bytes are four pictures of 18000 and also three of 24000, and are reported as
    // 8-line cells.
    for (const int other : c64.cell_heights) {
        if (size % picture_of(other) == 0) {
            check.result = append_check::verdict::other_cell_height;
            check.file_cell_height = other;
            check.finding =
                message(message_id::c64_file_other_cell_height,
                        {lines_high(other), bytes, std::to_string(size / picture_of(other)), lines_high(cell_height)});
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
        // Sizes of whole pictures were ruled out above for every height, so the number of screens
        // is odd here and dropping the last leaves whole pictures. 27000 bytes are three 8-line
        // screens, and `whole_end` becomes 18000.
        if (size % screen_of(height) == 0) {
            check.whole_end = size - screen_of(height);
            const std::uint64_t screens = size / screen_of(height);
            check.finding = message(
                screens == 1 ? message_id::c64_one_screen_without_even : message_id::c64_screens_last_without_even,
                {bytes, count_of(screens, message_id::file_one_screen, message_id::file_many_screens),
                 lines_high(height)});
            return check;
        }
    }
    // No height fits, so the run's own is assumed: 19000 bytes with 8-line cells give one whole
    // picture, an end at 18000 and 1000 bytes over. Below one picture the end is 0.
    check.whole_end = size - size % picture_of(cell_height);
    check.finding =
        message(message_id::c64_ends_inside_screen,
                {bytes,
                 count_of(size / picture_of(cell_height), message_id::file_one_whole_picture,
                          message_id::file_many_whole_pictures),
                 lines_high(cell_height),
                 count_of(size % picture_of(cell_height), message_id::file_one_byte, message_id::file_many_bytes)});
    return check;
}

std::optional<std::string> other_file_kind(std::span<const std::uint8_t> start) {
    const auto opens_with = [&](std::initializer_list<std::uint8_t> signature) {
        // The size test comes first so that a start shorter than the signature is no match and
        // isn't read past its end.
        return start.size() >= signature.size() && std::equal(signature.begin(), signature.end(), start.begin());
    };
    if (opens_with({0xFF, 0xD8, 0xFF})) return message(message_id::other_file_jpeg);
    if (opens_with({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return message(message_id::other_file_png);
    if (opens_with({'G', 'I', 'F', '8'})) return message(message_id::other_file_gif);
    // Comes after the signatures, because a start of just the GIF letters would also pass as text.
    if (is_text(start)) return message(message_id::other_file_text);
    return std::nullopt;
}

}  // namespace formats::parvolin_file
