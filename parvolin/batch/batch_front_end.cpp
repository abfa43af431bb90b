#include "parvolin/batch/batch_front_end.h"

namespace parvolin {

batch_front_end::batch_front_end(const settings& config, const batch_options& options, std::FILE* out)
    : config_(config), options_(options), out_(out) {}

std::optional<selection> batch_front_end::choose_region(const std::string& name, const source_picture& picture) {
    if (!options_.region) return fitted_region(config_, picture.width, picture.height);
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

void batch_front_end::saved(const std::string&, const converter&) {}

}  // namespace parvolin
