# Runs the core's exactness tests built for WebAssembly (tests/web/wasm) in
# Node, on the sample photos as the programs' decoder decodes them.
# Usage: cmake -DDECODED_WORDS=decoded_words -DSAMPLES=folder -DDECODED=folder
#              -DNODE=node -DTESTS=web_core_tests.js -P run_core_tests.cmake
file(MAKE_DIRECTORY ${DECODED})
file(GLOB photos ${SAMPLES}/*.jpg)
foreach(photo IN LISTS photos)
  get_filename_component(name ${photo} NAME)
  execute_process(COMMAND ${DECODED_WORDS} ${photo} ${DECODED}/${name}.rgb COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(COMMAND ${NODE} ${TESTS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the core's tests in WebAssembly failed (${status})")
endif()
