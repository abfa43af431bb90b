# emscripten's own toolchain, with the writable cache the compiler wants
# (EM_CACHE, set by the preset web) made of links to the libraries Debian's
# package has built already: nothing is rebuilt and nothing is fetched.
set(debian_cache /usr/share/emscripten/cache)
if(DEFINED ENV{EM_CACHE} AND NOT EXISTS "$ENV{EM_CACHE}/sysroot" AND EXISTS ${debian_cache}/sysroot)
  file(MAKE_DIRECTORY "$ENV{EM_CACHE}")
  execute_process(COMMAND cp -rs ${debian_cache}/. "$ENV{EM_CACHE}/" COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "$ENV{EM_CACHE}/cache.lock")
endif()
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
