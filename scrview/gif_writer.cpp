/*
 * Builds an animated GIF in memory through giflib's streaming calls. The constructor writes the
 * header and the loop extension, add_frame appends one picture, and finish closes the file;
 * bytes() is a complete GIF only after finish has succeeded. What giflib produces arrives in
 * write_out, which collects it in bytes_ up to the size limit. The first failure stays in error_,
 * and failed() hands it out for the calls that follow.
 */
#include "scrview/gif_writer.h"

#include <algorithm>
#include <array>
#include <memory>

#include "common/messages.h"

namespace scrview {
namespace {

// A GIF's colour table has a power of two entries; both palettes have 16.
constexpr int colour_count = std::tuple_size_v<formats::palette>;
static_assert(colour_count == 16);
constexpr int colour_resolution = 8;  // bits per primary in the table
constexpr int background = 0;

// The application extension browsers and viewers read the loop count from;
// a count of 0 loops for ever.
constexpr std::array<GifByteType, 11> loop_application = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
constexpr std::array<GifByteType, 3> loop_for_ever = {1, 0, 0};

struct colour_map_deleter {
    void operator()(ColorMapObject* map) const noexcept { GifFreeMapObject(map); }
};

template <std::size_t size>
constexpr int block_length(const std::array<GifByteType, size>&) {
    return static_cast<int>(size);
}

// Clamping comes before the narrowing: 300 becomes 255, where a bare cast would give 44.
GifByteType component(std::int32_t value) { return static_cast<GifByteType>(std::clamp(value, 0, 255)); }

}  // namespace

std::optional<std::vector<std::uint8_t>> palette_indices(const render::picture& image,
                                                         const formats::palette& colours) {
    std::vector<std::uint8_t> indices;
    indices.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const auto* const entry = std::find(colours.begin(), colours.end(), image.at(x, y));
            // Only exact matches count, and one foreign colour gives up the whole picture.
            if (entry == colours.end()) return std::nullopt;
            indices.push_back(static_cast<std::uint8_t>(entry - colours.begin()));
        }
    }
    return indices;
}

gif_writer::gif_writer(int width, int height, const formats::palette& colours, std::size_t size_limit)
    : width_(width), height_(height), size_limit_(size_limit) {
    int code = E_GIF_SUCCEEDED;
    // giflib keeps `this` in UserData for write_out, so the object must stay where it is while the
    // handle is open.
    gif_ = EGifOpen(this, write_out, &code);
    if (!gif_) {
        fail_with(code);
        return;
    }
    std::array<GifColorType, colour_count> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = {component(colours[i].red), component(colours[i].green), component(colours[i].blue)};
    }
    // The screen descriptor call makes its own copy of the map, so this one may go at the end of
    // the constructor.
    const std::unique_ptr<ColorMapObject, colour_map_deleter> map(GifMakeMapObject(colour_count, table.data()));
    if (!map) {
        fail_with(E_GIF_ERR_NOT_ENOUGH_MEM);
        return;
    }
    // Delays and looping are GIF89a extensions; the streaming calls would
    // otherwise stamp the file GIF87a.
    EGifSetGifVersion(gif_, true);
    if (!check(EGifPutScreenDesc(gif_, width, height, colour_resolution, background, map.get()))) return;
    if (!check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE))) return;
    if (!check(EGifPutExtensionBlock(gif_, block_length(loop_application), loop_application.data()))) return;
    if (!check(EGifPutExtensionBlock(gif_, block_length(loop_for_ever), loop_for_ever.data()))) return;
    // There is no return value to give here: check() has put a failure into error_, and the next
    // add_frame or finish reports it.
    check(EGifPutExtensionTrailer(gif_));
}

gif_writer::~gif_writer() {
    // Reached with an open handle when finish was never called; giflib may still write into
    // bytes_, which outlives this body.
    if (gif_) EGifCloseFile(gif_, nullptr);
}

common::result<void> gif_writer::add_frame(std::vector<std::uint8_t> indices, int delay) {
    if (!gif_ || !error_.empty()) return failed();
    // A 256 x 192 picture needs exactly 49,152 indices. Any other number is kept as the first
    // failure, so the frames after it fail too.
    if (indices.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
        error_ = common::message(common::message_id::scrview_gif_wrong_frame);
        return failed();
    }
    // Every frame covers the whole picture, so the one before may stay.
    const GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, NO_TRANSPARENT_COLOR};
    std::array<GifByteType, 4> extension{};
    const auto length = static_cast<int>(EGifGCBToExtension(&control, extension.data()));
    // The control block must stand before the image it times. All rows go in one EGifPutLine call,
    // since giflib counts pixels and not rows.
    if (check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, length, extension.data())) &&
        check(EGifPutImageDesc(gif_, 0, 0, width_, height_, false, nullptr)) &&
        check(EGifPutLine(gif_, indices.data(), static_cast<int>(indices.size())))) {
        return {};
    }
    return failed();
}

common::result<void> gif_writer::finish() {
    if (!gif_) return failed();
    int code = E_GIF_SUCCEEDED;
    // Closing writes the trailer and frees the handle, also when it fails.
    const int result = EGifCloseFile(gif_, &code);
    // A second finish, or a frame after it, sees the null handle and fails instead of touching
    // freed memory.
    gif_ = nullptr;
    if (result != GIF_OK && error_.empty()) fail_with(code);
    if (!error_.empty()) return failed();
    return {};
}

common::result<void> gif_writer::failed() const {
    return common::failure{common::failure_kind::io,
                           error_.empty() ? common::message(common::message_id::scrview_gif_finished) : error_};
}

int gif_writer::write_out(GifFileType* gif, const GifByteType* data, int length) {
    auto* self = static_cast<gif_writer*>(gif->UserData);
    const auto count = static_cast<std::size_t>(length);
    // A piece is taken whole or not at all: with a limit of 100 and 90 bytes held, 20 more are
    // refused. The short count of 0 tells giflib that the write failed.
    if (self->bytes_.size() + count > self->size_limit_) {
        self->too_large_ = true;
        return 0;
    }
    self->bytes_.insert(self->bytes_.end(), data, data + count);
    return length;
}

bool gif_writer::check(int result) {
    if (result == GIF_OK) return true;
    if (error_.empty()) fail_with(gif_ ? gif_->Error : E_GIF_ERR_WRITE_FAILED);
    return false;
}

void gif_writer::fail_with(int code) {
    // The size limit goes before giflib's code, which would only say that a write failed.
    if (too_large_) {
        constexpr std::size_t mib = std::size_t{1} << 20;
        error_ = size_limit_ >= mib && size_limit_ % mib == 0
                     ? common::message(common::message_id::gif_past_mib, {std::to_string(size_limit_ / mib)})
                     : common::message(common::message_id::gif_past_bytes, {std::to_string(size_limit_)});
    } else {
        const char* reason = GifErrorString(code);
        const std::string shown = reason
                                      ? std::string(reason)
                                      : common::message(common::message_id::gif_unknown_error, {std::to_string(code)});
        error_ = common::message(common::message_id::gif_library_failure, {shown});
    }
}

}  // namespace scrview
