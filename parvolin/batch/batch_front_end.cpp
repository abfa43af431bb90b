#include "parvolin/batch/batch_front_end.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/result.h"
#include "parvolin/errors/err.h"
#include "parvolin/output/screen_file.h"
#include "render/screens.h"

namespace parvolin {
namespace {

// What the eye sees on the machine: the two screens alternating, in the
// machine's own colours.
render::picture blended_screens(const conversion_request& request, const cell_table& cells, colour_mix blend) {
    const std::vector<std::uint8_t> even = screen_bytes(request.target, request.cell_height, cells, pair_screen::even);
    const std::vector<std::uint8_t> odd = screen_bytes(request.target, request.cell_height, cells, pair_screen::odd);
    const formats::palette colours =
        formats::machine_palette(request.target, request.palette_variant, request.bright_ratio);
    return render::render_screen_pair(request.target, even, odd, request.cell_height, colours, blend).blended;
}

std::string capitalised(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

batch_front_end::batch_front_end(const conversion_request& request, const batch_options& options, std::FILE* out)
    : request_(request), options_(options), out_(out) {
    if (!options.preview_folder) return;
    std::error_code error;
    std::filesystem::create_directories(*options.preview_folder, error);
    if (error) err("Cannot make preview folder " + *options.preview_folder + ": " + error.message());
    previews_ = std::make_unique<common::output_folder>(*options.preview_folder);
}

batch_front_end::~batch_front_end() = default;

std::optional<selection> batch_front_end::choose_region(const std::string& name, const source_picture& picture) {
    if (!options_.region) return fitted_region(request_, picture.width, picture.height);
    const selection& region = *options_.region;
    // The interactive selection keeps its corner on the picture too.
    if (static_cast<std::uint32_t>(region.x) >= picture.width ||
        static_cast<std::uint32_t>(region.y) >= picture.height) {
        std::fprintf(out_, "Region corner %d,%d outside %s, skipped\n", region.x, region.y, name.c_str());
        return std::nullopt;
    }
    return region;
}

void batch_front_end::convert(converter& conversion, conversion_observer& observer) { conversion.convert(observer); }

void batch_front_end::saved(const std::string& name, const converter& conversion) {
    if (!previews_) return;
    const common::result<std::vector<std::uint8_t>> png =
        render::encode_png(blended_screens(request_, conversion.cells(), options_.blend));
    if (!png) err("Cannot make the preview of " + name + ": " + png.error());
    const std::string file = picture_.stem + ".png";
    if (const common::result<void> written = previews_->write(file, *png); !written) {
        err(capitalised(written.error()));
    }
    if (!picture_.taken_by.empty()) {
        std::fprintf(out_, "Preview of %s named %s, since %s has the stem %s\n", name.c_str(), file.c_str(),
                     picture_.taken_by.c_str(), std::filesystem::path(name).stem().c_str());
    }
}

}  // namespace parvolin
