#pragma once
// Reading one PNG frame with libpng: the whole picture in one call, 16-bit
// samples and alpha stripped; whatever colour type remains is handed to the
// reduction as 8-bit RGB rows.

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quarnel {

struct png_header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 0;    // as libpng reports it after stripping 16-bit samples and alpha
    int colour_type = 0;  // likewise; palette and grey frames keep their own type
};

class png_frame {
public:
    static constexpr std::size_t message_capacity = 200;
    enum class setup { ready, no_read_struct, no_info_struct };

    png_frame();
    ~png_frame();
    png_frame(const png_frame&) = delete;
    png_frame& operator=(const png_frame&) = delete;

    setup status() const { return status_; }

    // Decodes the whole file; on damaged or foreign data returns false and
    // error() tells libpng's reason.
    bool read(std::FILE* file);
    std::string error() const { return message_.data(); }

    png_header header() const;

    // One pointer per frame row, three bytes per pixel. Grey and palette
    // frames are expanded once into a buffer of this object.
    const std::vector<const std::uint8_t*>& rgb_rows();

private:
    void expand_to_rgb();

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    png_infop end_info_ = nullptr;
    setup status_ = setup::no_read_struct;
    std::array<char, message_capacity> message_{};
    std::vector<std::uint8_t> expanded_;
    std::vector<const std::uint8_t*> rows_;
};

}  // namespace quarnel
