/*
 * Loads the film reader's shared library and keeps its entry point, through which open() makes the
 * inputs. All loading happens in the constructor, so a missing library or symbol is reported
 * before any film is opened.
 */
#include "quarnel/film_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "common/messages.h"
#include "quarnel/error.h"

namespace quarnel {
namespace {

// The link gives the program's real place, whatever the working folder: /opt/q/bin/quarnel leads
// to /opt/q/lib/quarnel/quarnel_film.so.
std::filesystem::path module_path() {
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) throw error(common::message(common::message_id::quarnel_no_film_reader, {failure.message()}));
    return program.parent_path().parent_path() / "lib" / "quarnel" / film_module_name;
}

}  // namespace

film_module::film_module() {
    const std::string path = module_path().string();
    // Never unloaded (RTLD_NODELETE), so no handle is kept to close.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) throw error(common::message(common::message_id::quarnel_cannot_load_film_reader, {dlerror()}));
    void* symbol = dlsym(handle, open_film_symbol);
    if (!symbol) throw error(common::message(common::message_id::quarnel_cannot_load_film_reader, {dlerror()}));
    open_ = reinterpret_cast<open_film_function>(symbol);
}

std::unique_ptr<film_input> film_module::open(const film_command_line& command,
                                              const std::atomic<bool>& interrupted) const {
    // The entry point hands over a plain pointer made with new, which is owned from here on.
    return std::unique_ptr<film_input>(open_(command, interrupted));
}

}  // namespace quarnel
