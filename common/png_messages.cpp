#include "common/png_messages.h"

#include <cstdio>

namespace common {

void on_png_error(png_structp png, png_const_charp message) {
    auto* messages = static_cast<png_messages*>(png_get_error_ptr(png));
    std::snprintf(messages->error.data(), messages->error.size(), "%s", message);
    png_longjmp(png, 1);
}

void on_png_warning(png_structp png, png_const_charp message) {
    auto* messages = static_cast<png_messages*>(png_get_error_ptr(png));
    try {
        messages->warnings.append("libpng warning: ").append(message).append("\n");
    } catch (...) {
        // No memory for a warning's text: the warning is lost, the picture is not.
    }
}

}  // namespace common
