/*
 * Gives the picture sequence its batch behaviour: a region for each picture, an immediate
 * conversion, and, if asked for, a preview PNG rendered from the finished cells. The constructor
 * settles the preview folder first; previews_ stays null when there is none, and that null is what
 * later makes saved do nothing. The name of a preview comes from the picture stored by
 * next_picture, so that call has to come before saved. Request and options are kept by reference
 * and must outlive the object.
 */
#include "parvolin/batch/batch_front_end.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/messages.h"
#include "common/printable.h"
#include "common/result.h"
#include "parvolin/errors/err.h"
#include "parvolin/output/screen_file.h"
#include "render/picture_png.h"
#include "render/screens.h"

namespace parvolin {
namespace {

// What the eye sees on the machine: the two screens alternating, in the
// machine's own colours.
render::picture blended_screens(const conversion_request& request, const cell_table& cells, colour_mix blend) {
    // The cells are first turned into the bytes of both screens and only these reach the renderer,
    // so the preview is built from the stored form of the picture.
    const std::vector<std::uint8_t> even = screen_bytes(request.target, request.cell_height, cells, pair_screen::even);
    const std::vector<std::uint8_t> odd = screen_bytes(request.target, request.cell_height, cells, pair_screen::odd);
    const formats::palette colours =
        formats::machine_palette(request.target, request.palette_variant, request.bright_ratio);
    return render::render_screen_pair(request.target, even, odd, request.cell_height, colours, blend).blended;
}

std::string capitalised(std::string text) {
    // toupper is defined only for EOF and values of unsigned char, so a negative char, such as a
    // byte of a UTF-8 name, needs the cast.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

batch_front_end::batch_front_end(const conversion_request& request, const batch_options& options, std::FILE* out)
    : request_(request), options_(options), out_(out) {
    if (!options.preview_folder) return;
    std::error_code error;
    std::filesystem::create_directories(*options.preview_folder, error);
    const std::string folder = common::printable_path(*options.preview_folder);
    // A folder that already exists leaves error clear, so a second run into the same folder gets
    // past this point.
    if (error) err(common::message_id::cannot_make_preview_folder, {folder, error.message()});
    previews_ = std::make_unique<common::output_folder>(*options.preview_folder);
    // An existing folder can still be read-only, which create_directories does not report; the
    // trial write finds that out before any picture is converted.
    if (const common::result<void> writable = previews_->try_write(); !writable) {
        err(common::message_id::cannot_write_preview_folder, {folder, writable.error()});
    }
}

batch_front_end::~batch_front_end() = default;

std::optional<selection> batch_front_end::choose_region(const std::string& name, const source_picture& picture) {
    if (!options_.region) return fitted_region(request_, picture.width, picture.height);
    const selection& region = *options_.region;
    // The interactive selection keeps its corner on the picture too.
    if (!corner_on_picture(region, picture.width, picture.height)) {
        const std::string line =
            common::message(common::message_id::region_corner_outside,
                            {std::to_string(region.x), std::to_string(region.y), common::printable_path(name)});
        std::fprintf(out_, "%s\n", line.c_str());
        return std::nullopt;
    }
    // Only the corner has been held to the picture, so the region may still reach past its right
    // or bottom edge.
    return region;
}

void batch_front_end::convert(converter& conversion, conversion_observer& observer) { conversion.convert(observer); }

void batch_front_end::saved(const std::string& name, const converter& conversion) {
    if (!previews_) return;
    // The stem is not taken from name: it can differ from the file's own when another picture
    // holds that one, which taken_by tells below.
    const std::string file = picture_.stem + ".png";
    const common::result<void> written = write_preview(file, conversion);
    if (!written) {
        // Returning after this count also keeps the renaming line from announcing a preview that
        // was not written.
        ++previews_failed_;
        std::fprintf(out_, "%s\n", common::printable_path(capitalised(written.error())).c_str());
        return;
    }
    ++previews_written_;
    if (!picture_.taken_by.empty()) {
        const std::string line = common::message(
            common::message_id::preview_renamed,
            {common::printable_path(name), common::printable_path(file), common::printable_path(picture_.taken_by),
             common::printable_path(std::filesystem::path(name).stem().string())});
        std::fprintf(out_, "%s\n", line.c_str());
    }
}

// Encodes in memory first, so a failed encoding never touches the folder. An encoding error gets
// the preview's path added and keeps its kind; an error from the write is passed on as it is.
common::result<void> batch_front_end::write_preview(const std::string& file, const converter& conversion) {
    const common::result<std::vector<std::uint8_t>> png =
        render::encode_png(blended_screens(request_, conversion.cells(), options_.blend));
    if (!png)
        return common::failure{png.kind(), common::message(common::message_id::cannot_make_preview,
                                                           {(previews_->path() / file).string(), png.error()})};
    return previews_->write(file, *png);
}

}  // namespace parvolin
