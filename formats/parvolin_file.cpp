#include "formats/parvolin_file.h"

#include <stdexcept>

#include "formats/zx_screen.h"

namespace formats::parvolin_file {

std::array<std::span<const std::uint8_t>, 2> in_file_order(const screen_pair& picture) {
    return {picture.odd, picture.even};
}

tape::tape_header zx_screen_header(int cell_height) {
    return tape::make_code_header(zx_screen::tape_name,
                                  static_cast<std::uint16_t>(zx_spectrum.screen_size(cell_height)),
                                  *zx_spectrum.load_address, tape::code_parameter);
}

std::vector<std::uint8_t> encode_picture(const machine& target, const screen_pair& picture) {
    if (!target.takes(picture.attr_height) || picture.even.size() != target.screen_size(picture.attr_height) ||
        picture.odd.size() != target.screen_size(picture.attr_height)) {
        throw std::invalid_argument("a picture's screens must be " + std::string(target.name) +
                                    " screens of its cell height");
    }
    std::vector<std::uint8_t> out;
    for (const std::span<const std::uint8_t> screen : in_file_order(picture)) {
        switch (target.which) {
        case machine::id::zx_spectrum:
            tape::append_block_pair(out, zx_screen_header(picture.attr_height), screen);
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
    if (header.start_address != zx_spectrum.load_address) return std::nullopt;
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

}  // namespace formats::parvolin_file
