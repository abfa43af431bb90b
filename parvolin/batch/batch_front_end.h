#pragma once
// parvolin-batch's part in the road of every picture: the region from the
// command line or fitted to the picture, the conversion at once, and the
// preview of what the eye sees.

#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "parvolin/batch/batch_options.h"
#include "parvolin/picture/picture_sequence.h"

namespace parvolin {

class batch_front_end : public picture_front_end {
public:
    batch_front_end(const settings& config, const batch_options& options, std::FILE* out);

    // A given region whose corner lies outside the picture is refused,
    // with a line naming the picture.
    std::optional<selection> choose_region(const std::string& name, const source_picture& picture) override;
    void convert(converter& conversion, conversion_observer& observer) override;
    void saved(const std::string& name, const converter& conversion) override;

private:
    const settings& config_;
    const batch_options& options_;
    std::FILE* out_;
};

}  // namespace parvolin
