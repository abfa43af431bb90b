/*
 * Reads a picture to the end of its scanlines in load_picture, which prints nothing and leaves the
 * results in a loaded_picture, then takes it through run, which reports, has a region chosen,
 * converts and saves. run tests opened, decoder, picture and decoding in that order, and the first
 * one missing or failed settles the outcome. The count of saved pictures is shared with the
 * interrupt handler, which words its closing line by it.
 */
#include "parvolin/picture/picture_sequence.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "common/messages.h"
#include "common/signals.h"
#include "parvolin/errors/err.h"
#include "parvolin/output/screen_file.h"

namespace parvolin {
namespace {

// The words of the decoded picture, or nothing when the memory is not
// there. No pixel is touched: a picture far larger than the memory fails
// here, not part way through decoding.
std::optional<source_picture> obtain_picture(const picture_decoder& decoder) {
    // A side of 2147483648 or more counts as memory that is not there, without an attempt to
    // obtain it.
    constexpr auto int_max = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
    if (decoder.width() > int_max || decoder.height() > int_max) return std::nullopt;
    try {
        return source_picture(decoder.width(), decoder.height());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

// The library prints its messages on standard error, one a line.
void print_library_messages(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) std::fprintf(stderr, "%s\n", message.c_str());
}

// Keeps how decoding went. The library takes a failed read for the end of
// the file; the system's reason is still in errno when it gives up.
void note_decoding(loaded_picture& loaded, common::result<void> decoding) {
    // Copied first, before another call can overwrite errno.
    const int reason = errno;
    if (!decoding && std::ferror(loaded.file.get())) loaded.read_error = reason;
    loaded.decoding = std::move(decoding);
}

}  // namespace

loaded_picture load_picture(const std::string& name) {
    return load_picture(name, common::open_file(name.c_str(), "rb"));
}

loaded_picture load_picture(const std::string& name, common::unique_file input) {
    loaded_picture loaded;
    loaded.name = name;
    loaded.opened = input != nullptr;
    if (!input) return loaded;
    loaded.file = std::move(input);
    // Held by pointer because libjpeg's structure points into the decoder's own error manager: the
    // decoder must keep its address when the loaded_picture is moved.
    auto decoder = std::make_unique<picture_decoder>(loaded.file.get());
    note_decoding(loaded, decoder->read_header());
    loaded.header_warnings = decoder->take_warnings();
    if (!loaded.decoding) return loaded;
    loaded.decoder = std::move(decoder);
    // Lack of memory leaves decoding successful, as the header was read; only the empty picture
    // tells run of it.
    loaded.picture = obtain_picture(*loaded.decoder);
    if (!loaded.picture) return loaded;
    note_decoding(loaded, loaded.decoder->load_picture(*loaded.picture));
    loaded.data_warnings = loaded.decoder->take_warnings();
    return loaded;
}

void text_report::print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}

picture_sequence::picture_sequence(const command_line& line, converter& conversion, std::FILE* output, std::FILE* out)
    : line_(line), conversion_(conversion), output_(output), out_(out), report_(out) {}

picture_outcome picture_sequence::run(loaded_picture& picture, picture_front_end& front_end) {
    const std::string name = shown_name(line_, picture.name);
    if (!picture.opened) {
        std::fprintf(out_, "\n%s\n", common::message(common::message_id::cannot_open_image, {name}).c_str());
        return picture_outcome::not_opened;
    }
    std::fprintf(out_, "\n%s\n", common::message(common::message_id::image_line, {name}).c_str());
    std::fflush(out_);
    print_library_messages(picture.header_warnings);
    if (!picture.decoder) return picture_outcome::undecodable;
    picture_decoder& decoder = *picture.decoder;
    print_settings_report(line_, static_cast<int>(decoder.width()), static_cast<int>(decoder.height()), out_);
    // An empty picture ends the test first, so the front end is not asked for buffers nobody would
    // use.
    if (!picture.picture || !front_end.obtain_buffers(decoder.width(), decoder.height())) {
        std::fprintf(out_, "%s\n", common::message(common::message_id::no_memory_for_viewing).c_str());
        return picture_outcome::no_memory;
    }
    // The report so far has to reach its stream before the library's messages go to standard
    // error, or the two could appear out of order.
    std::fflush(out_);
    print_library_messages(picture.data_warnings);
    if (!picture.decoding) return picture_outcome::undecodable;

    const std::optional<selection> region = front_end.choose_region(picture.name, *picture.picture);
    if (!region) return picture_outcome::refused;
    observer_list observers({&report_, &front_end});
    conversion_.scale(*picture.picture, *region, observers);
    // At 4 bytes a word, a 4000 x 3000 picture gives back 48,000,000 bytes here. The reference the
    // front end got in choose_region is dead from now on.
    picture.picture.reset();
    front_end.source_freed();
    front_end.convert(conversion_, observers);
    {
        // An interrupt waits for the picture and its preview.
        const common::whole_write whole;
        const conversion_request& request = conversion_.request();
        write_screens(request.target, request.cell_height, conversion_.cells(), output_, out_);
        // Raised only after write_screens returns, since a failed write throws, and still under
        // `whole`, so that the interrupt line counts this picture.
        ++saved_;
        front_end.saved(picture.name, conversion_);
    }
    // Left until after the save, so that damage behind the scanlines does not cost the picture its
    // screens.
    picture.decoding = decoder.finish();
    return picture.decoding ? picture_outcome::saved : picture_outcome::saved_with_damage;
}

void end_run_on_interrupt(const picture_sequence& sequence, const std::string& output_name) {
    // The handler copies the name but refers to the sequence, which must outlive it.
    common::end_run_on_interrupt([&sequence, output_name](int signal_number) {
        // Read once, so that the wording chosen and the number printed agree.
        const std::size_t saved = sequence.saved();
        const std::string_view cause = strsignal(signal_number);
        using common::message_id;
        if (saved == 0) {
            print_error_line(common::message(message_id::interrupted_before_saving, {cause, output_name}));
        } else if (saved == 1) {
            print_error_line(common::message(message_id::interrupted_after_one, {cause, output_name}));
        } else {
            print_error_line(
                common::message(message_id::interrupted_after_many, {cause, std::to_string(saved), output_name}));
        }
    });
}

}  // namespace parvolin
