#pragma once
// Pieces the parvolin harnesses share: settings made from a command line,
// a front end that converts without a window, and the checks of the
// screens a conversion writes.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "parvolin/cli/command_line.h"
#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/scale.h"
#include "parvolin/picture/picture_sequence.h"

namespace fuzz {

// Switches read and checked as at start-up; the picture name is added.
parvolin::command_line settings_for(std::initializer_list<const char*> switches);

// The whole width of the picture, as a user selects it: never narrower
// than the target raster.
parvolin::selection whole_width(const parvolin::conversion_request& config, const parvolin::source_picture& picture);

// Converts at once what the sequence hands it, the picture's whole width
// selected, and checks that what it is shown stays inside the picture.
class converting_front_end : public parvolin::picture_front_end {
public:
    explicit converting_front_end(const parvolin::conversion_request& config) : config_(config) {}
    std::optional<parvolin::selection> choose_region(const std::string& name,
                                                     const parvolin::source_picture& picture) override;
    void convert(parvolin::converter& conversion, parvolin::conversion_observer& observer) override;
    void lines_changed(const parvolin::rgb_picture& shown, int first, int count) override;

private:
    const parvolin::conversion_request& config_;
};

// The bytes one picture adds to the output file, checked for their size
// and, on tape, their checksums.
void check_screen_bytes(const parvolin::conversion_request& config, std::span<const std::uint8_t> bytes);

// The same for the screens of the converted cells.
void check_screens(const parvolin::conversion_request& config, const parvolin::cell_table& cells);

}  // namespace fuzz
