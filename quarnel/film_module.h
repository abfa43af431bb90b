#pragma once
// quarnel reads films through a module of its own, loaded only for
// --video: FFmpeg's libraries bring some 160 shared libraries with them,
// and loading those would take a fifth of a second from every run over PNG
// frames. The module (quarnel/film/) holds the film reader and everything
// it links; the program finds it beside itself, in lib/quarnel/ next to its
// bin/, in the build tree as where it is installed.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "quarnel/command_line.h"
#include "quarnel/frame_source.h"

namespace quarnel {

// A film's pictures as the frames of a run (quarnel/film/film_frames.h).
class film_input : public frame_input {
public:
    // The film's length in frames, when the file tells it.
    virtual std::optional<std::int64_t> estimated_frames() const = 0;
    // Damage the decoder passed over, once the film has been read to its
    // end; empty when there was none.
    virtual std::string damage_report() = 0;
};

// The module's entry point, found by this name: opens the film for a run
// and hands over the new input; throws `error` when it cannot.
using open_film_function = film_input* (*)(const film_command_line& command, const std::atomic<bool>& interrupted);
inline constexpr const char* open_film_symbol = "quarnel_open_film";
inline constexpr const char* film_module_name = "quarnel_film.so";

class film_module {
public:
    // Loads the module; throws `error` naming it and the loader's reason.
    film_module();
    // The module stays mapped to the end of the process: what it made may
    // still be running its destructors, and FFmpeg keeps state of its own.
    ~film_module() = default;
    film_module(const film_module&) = delete;
    film_module& operator=(const film_module&) = delete;

    std::unique_ptr<film_input> open(const film_command_line& command, const std::atomic<bool>& interrupted) const;

private:
    open_film_function open_ = nullptr;
};

}  // namespace quarnel
