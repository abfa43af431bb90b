/*
 * Builds a tape image that plays a stream by itself: a copy of the assembled Z80 code gets its
 * frame count, pace and pattern tables patched in, goes behind a BASIC loader, and the frames
 * follow as block pairs. make_player checks its input before any patching, because the count is
 * narrowed to 16 bits and the pace to one byte.
 */
#include "scrview/player/player.h"

#include <algorithm>
#include <stdexcept>

#include "formats/stream_record.h"
#include "render/stream_screen.h"
#include "scrview/player/player_code.h"
#include "scrview/slideshow/basic_loader.h"

namespace scrview {
namespace {

namespace stream = formats::stream_record;

std::vector<std::uint8_t> player_for(std::uint16_t frames, int pace) {
    std::vector<std::uint8_t> code(player::code.begin(), player::code.end());
    // Z80 addresses become indexes into the code by taking off the address it loads at.
    const auto offset = [](std::uint16_t address) { return static_cast<std::size_t>(address - player::player_start); };
    // Low byte first, as the Z80 reads a word: 300 frames (0x012C) are stored as 2C 01.
    code.at(offset(player::frame_count)) = static_cast<std::uint8_t>(frames & 0xFF);
    code.at(offset(player::frame_count) + 1) = static_cast<std::uint8_t>(frames >> 8);
    code.at(offset(player::pace)) = static_cast<std::uint8_t>(pace);
    const std::vector<std::uint8_t> tables = player_tables();
    // The copy below has no bounds check of its own, so tables of another size must stop here.
    if (offset(player::tables) + tables.size() != code.size()) {
        throw std::logic_error("the player's tables must end its code");
    }
    std::copy(tables.begin(), tables.end(), code.begin() + static_cast<std::ptrdiff_t>(offset(player::tables)));
    return code;
}

}  // namespace

std::vector<std::uint8_t> player_tables() {
    std::vector<std::uint8_t> tables;
    for (int row = 0; row < render::sample_pixels; ++row) {
        for (int pair = 0; pair < 256; ++pair)
            tables.push_back(render::sample_pair_row(static_cast<std::uint8_t>(pair), row));
    }
    return tables;
}

player_tape make_player(std::span<const formats::stream_record::frame> frames, int pace) {
    if (pace < 1 || pace > player_most_pace) throw std::invalid_argument("the player's pace is 1 to 255 interrupts");
    player_tape tape;
    tape.too_many = frames.size() > player_most_frames;
    // Both cases return no bytes; too_many tells them apart.
    if (frames.empty() || tape.too_many) return tape;
    append_loader_and_code(tape.bytes, "player", "player", player::player_start,
                           player_for(static_cast<std::uint16_t>(frames.size()), pace), after_return::hold_screen);
    for (const formats::stream_record::frame& frame : frames) {
        const std::vector<std::uint8_t> pair = stream::encode_tap_pair({frame.attributes, frame.samples, {}});
        tape.bytes.insert(tape.bytes.end(), pair.begin(), pair.end());
    }
    return tape;
}

}  // namespace scrview
