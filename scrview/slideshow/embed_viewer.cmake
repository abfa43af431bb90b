# Turns assembled Z80 code and its public symbols into a C++ source:
#   cmake -DBINARY=viewer.bin -DSYMBOLS=viewer.sym -DOUTPUT=viewer_code.cpp
#         -DNAMESPACE=scrview::viewer -DHEADER=scrview/slideshow/viewer_code.h -P embed_viewer.cmake
# The symbol file holds lines such as "picture_count	EQU 08003H".

file(READ "${BINARY}" code HEX)
string(LENGTH "${code}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${BINARY} is empty")
endif()

get_filename_component(source "${BINARY}" NAME_WE)
set(text "// Generated from ${source}.asm by the build: do not edit.\n")
string(APPEND text "#include \"${HEADER}\"\n\n")
string(APPEND text "namespace ${NAMESPACE} {\nnamespace {\n\nconstexpr std::uint8_t assembled[] = {\n")
# Sixteen bytes to a line.
foreach(start RANGE 0 ${digits} 32)
  if(start LESS digits)
    string(SUBSTRING "${code}" ${start} 32 chunk)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " chunk "${chunk}")
    string(STRIP "${chunk}" chunk)
    string(APPEND text "    ${chunk}\n")
  endif()
endforeach()
string(APPEND text "};\n\n}  // namespace\n\nconst std::span<const std::uint8_t> code{assembled};\n")

file(STRINGS "${SYMBOLS}" lines)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)[ \t]+EQU[ \t]+0*([0-9A-Fa-f]+)H$")
    string(APPEND text "const std::uint16_t ${CMAKE_MATCH_1} = 0x${CMAKE_MATCH_2};\n")
  else()
    message(FATAL_ERROR "${SYMBOLS}: cannot read the line '${line}'")
  endif()
endforeach()
string(APPEND text "\n}  // namespace ${NAMESPACE}\n")

file(WRITE "${OUTPUT}.new" "${text}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
