# Z80 code assembled at build time by Debian's pasmo and embedded in C++:
# the slideshow's viewer and the stream player here, and the viewer again
# in the web page's build. The code both tapes share (rom_and_paging.asm)
# and the embedding script live beside this file.
find_program(PASMO_PROGRAM pasmo REQUIRED)

# assemble_z80(SOURCE NAMESPACE HEADER OUTPUT_VARIABLE): assembles SOURCE
# and turns the code and its public symbols into a C++ source defining the
# names HEADER declares in NAMESPACE; the source's name goes into the
# variable.
function(assemble_z80 source namespace header output_variable)
  set(shared ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  get_filename_component(name ${source} NAME_WE)
  set(binary ${CMAKE_CURRENT_BINARY_DIR}/${name}.bin)
  set(symbols ${CMAKE_CURRENT_BINARY_DIR}/${name}.sym)
  set(code ${CMAKE_CURRENT_BINARY_DIR}/${name}_code.cpp)
  # The viewer includes the multicolour engine and its schedules too.
  file(GLOB shared_sources ${shared}/*.asm)
  add_custom_command(
    OUTPUT ${binary} ${symbols}
    COMMAND ${PASMO_PROGRAM} -I ${CMAKE_CURRENT_SOURCE_DIR} -I ${shared} --bin --public
            ${source} ${binary} ${symbols}
    DEPENDS ${source} ${shared_sources}
    COMMENT "Assembling ${name}.asm"
    VERBATIM)
  add_custom_command(
    OUTPUT ${code}
    COMMAND ${CMAKE_COMMAND} -DBINARY=${binary} -DSYMBOLS=${symbols} -DOUTPUT=${code} -DNAMESPACE=${namespace}
            -DHEADER=${header} -P ${shared}/embed_viewer.cmake
    DEPENDS ${binary} ${symbols} ${shared}/embed_viewer.cmake
    VERBATIM)
  set(${output_variable} ${code} PARENT_SCOPE)
endfunction()
