#pragma once
// The road of one picture: its file opened and decoded, the report, the
// region the front end chooses, scaling, conversion and the screens
// appended to the output file. Both programs, the fuzzers and the
// benchmarks run this sequence; what differs between them (a window and
// the user's keys, or a region rule) is a picture_front_end.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/unique_file.h"
#include "parvolin/cli/command_line.h"
#include "parvolin/convert/conversion.h"
#include "parvolin/picture/picture_decoder.h"

namespace parvolin {

// A picture file read as far as it would go, before anything about it is
// printed, so that the next picture can be read while one converts. The
// library's warnings wait here until the picture's report.
struct loaded_picture {
    std::string name;
    bool opened = false;
    // Read by the decoder until the picture is finished with.
    common::unique_file file;
    // Once the header has been read.
    std::unique_ptr<picture_decoder> decoder;
    std::vector<std::string> header_warnings;
    // Empty when there was no memory for the decoded picture.
    std::optional<source_picture> picture;
    std::vector<std::string> data_warnings;
    // Fails with the library's message when it gave up on the file: on the
    // picture, or, once its screens were saved, on what follows its data.
    common::result<void> decoding;
    // The system's error number when the library gave up because the file
    // could not be read (a folder, for one).
    int read_error = 0;
};

// Opens and decodes the file `name`; never throws for what the file holds.
loaded_picture load_picture(const std::string& name);
// The same from a file opened already.
loaded_picture load_picture(const std::string& name, common::unique_file input);

// What differs between the programs in the handling of one picture. It is
// also told about the conversion as it runs.
class picture_front_end : public conversion_observer {
public:
    // Memory for showing a decoded picture of this size; false when there
    // is none (the picture is then skipped).
    virtual bool obtain_buffers(std::uint32_t width, std::uint32_t height) {
        static_cast<void>(width);
        static_cast<void>(height);
        return true;
    }
    // The region of the decoded picture to convert, or nothing to skip the
    // picture (the front end has said why).
    virtual std::optional<selection> choose_region(const std::string& name, const source_picture& picture) = 0;
    // The decoded words of the picture are freed: the scaled picture is
    // all the conversion needs from here on.
    virtual void source_freed() {}
    // The scaled picture waits in the converter: runs the conversion
    // (conversion.convert with `observer`) and returns once the screens
    // are to be saved.
    virtual void convert(converter& conversion, conversion_observer& observer) = 0;
    // The picture's screens are in the output file.
    virtual void saved(const std::string& name, const converter& conversion) {
        static_cast<void>(name);
        static_cast<void>(conversion);
    }
};

// What became of a picture.
enum class picture_outcome {
    saved,
    not_opened,
    no_memory,
    // The library gave up on the file (its message in `decoding` of the
    // loaded picture); nothing was saved.
    undecodable,
    // The screens were saved, then the library gave up on what follows the
    // picture's data in the file (a second frame header, say): its message
    // is in `decoding`.
    saved_with_damage,
    // The front end chose no region.
    refused,
};

// Prints the report text of the conversion on `out`, at once, so that the
// progress words show while a picture converts.
class text_report : public conversion_observer {
public:
    explicit text_report(std::FILE* out) : out_(out) {}
    void print(std::string_view text) override;

private:
    std::FILE* out_;
};

// The run's output file and report, and the converter every picture of
// the run goes through.
class picture_sequence {
public:
    // `line` gives the report lines; the conversion's request must be its.
    picture_sequence(const command_line& line, converter& conversion, std::FILE* output, std::FILE* out);

    // The rest of the road of a loaded picture, with its report lines from
    // "Image:" to "saved.". The library's warnings go to standard error
    // where it would have printed them. A failed write of the output file
    // throws fatal_error, the file cut back to its last whole picture.
    picture_outcome run(loaded_picture& picture, picture_front_end& front_end);

    // Pictures this sequence has put into the output file. Read from any
    // thread.
    std::size_t saved() const { return saved_; }

private:
    const command_line& line_;
    converter& conversion_;
    std::FILE* output_;
    std::FILE* out_;
    text_report report_;
    std::atomic<std::size_t> saved_{0};
};

// SIGINT, SIGTERM and SIGHUP end the run once the picture being written
// (and its preview) is whole in the file, with one error line that says how
// far the run came. Call before any thread starts.
void end_run_on_interrupt(const picture_sequence& sequence, const std::string& output_name);

}  // namespace parvolin
