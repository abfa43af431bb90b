#pragma once
// parvolin-batch's part in the road of every picture: the region from the
// command line or fitted to the picture, the conversion at once, and the
// preview of what the eye sees.

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/output_folder.h"
#include "common/result.h"
#include "parvolin/batch/batch_options.h"
#include "parvolin/picture/picture_sequence.h"

namespace parvolin {

class batch_front_end : public picture_front_end {
public:
    // Makes the preview folder when there is to be one; a folder that
    // cannot be made, or takes no files, ends the run before anything is
    // written.
    batch_front_end(const conversion_request& request, const batch_options& options, std::FILE* out);
    ~batch_front_end() override;

    // The picture the sequence is given next, with the name of its preview.
    void next_picture(const common::named_input& picture) { picture_ = picture; }

    // Called once the picture's decoded words are freed: the moment to
    // begin reading the next picture.
    void when_source_freed(std::function<void()> call) { source_freed_ = std::move(call); }
    void source_freed() override {
        if (source_freed_) source_freed_();
    }

    // A given region whose corner lies outside the picture is refused,
    // with a line naming the picture.
    std::optional<selection> choose_region(const std::string& name, const source_picture& picture) override;
    void convert(converter& conversion, conversion_observer& observer) override;
    // Writes the preview, NAME.png, whole or not at all. A preview that
    // cannot be written is told on a line of its own, and the run goes on:
    // the picture is in the output file.
    void saved(const std::string& name, const converter& conversion) override;

    // The previews written and those that could not be.
    std::size_t previews_written() const { return previews_written_; }
    std::size_t previews_failed() const { return previews_failed_; }
    const std::string& preview_folder() const { return *options_.preview_folder; }

private:
    common::result<void> write_preview(const std::string& file, const converter& conversion);

    const conversion_request& request_;
    const batch_options& options_;
    std::FILE* out_;
    std::unique_ptr<common::output_folder> previews_;
    common::named_input picture_;
    std::function<void()> source_freed_;
    std::size_t previews_written_ = 0;
    std::size_t previews_failed_ = 0;
};

}  // namespace parvolin
