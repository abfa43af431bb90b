# Which library of the tree may build on which.
#
# `link_rule(TARGET [USES...])`: TARGET may link the libraries and packages
# it names and, through them, whatever those may link in turn; nothing
# else. Every library and program outside tests/, bench/ and fuzz/ has a
# rule. The targets in those three folders may link anything, and no rule
# names them: a program never carries test code. ARCHITECTURE.md shows the
# same table, and a test holds the two together.
#
# `link_rule_everywhere(TARGET)`: TARGET carries build settings, not code
# (warnings, say); every target may link it, and it may link nothing.
#
# `check_link_rules()`, called once every target is defined, stops the
# configure when a target of the tree has no rule or links what its rule
# does not allow.

function(link_rule target)
  set_property(GLOBAL APPEND PROPERTY LINK_RULE_TARGETS ${target})
  set_property(GLOBAL PROPERTY LINK_RULE_${target} "${ARGN}")
endfunction()

function(link_rule_everywhere target)
  set_property(GLOBAL APPEND PROPERTY LINK_RULE_EVERYWHERE ${target})
  set_property(GLOBAL PROPERTY LINK_RULE_${target} "")
endfunction()

link_rule(common Threads::Threads)
link_rule(common_png common PNG::PNG)
link_rule(tape common)
link_rule(formats tape)
link_rule(render formats)
link_rule(render_png render common_png)

link_rule(parvolin_errors)
link_rule(parvolin_convert formats Threads::Threads)
link_rule(parvolin_cli parvolin_convert parvolin_errors)
link_rule(parvolin_output parvolin_convert parvolin_errors)
link_rule(parvolin_picture parvolin_output parvolin_cli JPEG::JPEG)
link_rule(parvolin_window_pixels parvolin_convert)
link_rule(parvolin_view parvolin_window_pixels parvolin_picture X11::X11)
link_rule(parvolin_batch_options parvolin_cli)
link_rule(parvolin_batch parvolin_batch_options parvolin_picture render_png)
link_rule(parvolin parvolin_view)
link_rule(parvolin-batch parvolin_batch)

link_rule(quarnel_core formats common_png PNG::PNG Threads::Threads dl)
link_rule(quarnel_film quarnel_core PkgConfig::LIBAV Threads::Threads)
link_rule(quarnel quarnel_core)

link_rule(scrview_slideshow formats)
link_rule(scrview_player scrview_slideshow render)
link_rule(scrview_core render_png scrview_slideshow scrview_player GIF::GIF)
link_rule(scrview scrview_core)

# The web page's WebAssembly (preset web only): the libraries above that
# need no package, built for WebAssembly by their own targets.
link_rule(parvolin_web parvolin_batch_options parvolin_output render scrview_slideshow)

# The folders whose targets may link anything.
set(link_rule_free_folders tests bench fuzz)

# Everything `target` may link: its rule's names and, through them, theirs.
function(allowed_links target result)
  set(allowed "")
  get_property(pending GLOBAL PROPERTY LINK_RULE_${target})
  while(pending)
    list(POP_FRONT pending name)
    if(name IN_LIST allowed)
      continue()
    endif()
    list(APPEND allowed ${name})
    get_property(uses GLOBAL PROPERTY LINK_RULE_${name})
    list(APPEND pending ${uses})
  endwhile()
  get_property(everywhere GLOBAL PROPERTY LINK_RULE_EVERYWHERE)
  list(APPEND allowed ${everywhere})
  set(${result} "${allowed}" PARENT_SCOPE)
endfunction()

# The names `target` links, private and public, with CMake's wrappers
# taken off; `unreadable` gets the items this check cannot read.
function(linked_names target result unreadable)
  set(names "")
  set(odd "")
  get_target_property(type ${target} TYPE)
  set(properties INTERFACE_LINK_LIBRARIES)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    list(APPEND properties LINK_LIBRARIES)
  endif()
  foreach(property IN LISTS properties)
    get_target_property(items ${target} ${property})
    if(NOT items)
      continue()
    endif()
    foreach(item IN LISTS items)
      # Links made from another folder carry markers of that folder.
      if(item MATCHES "^::@")
        continue()
      endif()
      # A link under a condition is a link all the same.
      set(unwrapped "")
      while(NOT unwrapped STREQUAL item)
        set(unwrapped "${item}")
        if(item MATCHES "^\\$<(LINK_ONLY|BUILD_INTERFACE):(.*)>$")
          set(item "${CMAKE_MATCH_2}")
        elseif(item MATCHES "^\\$<\\$<.*>:([^:$<>]+)>$")
          set(item "${CMAKE_MATCH_1}")
        endif()
      endwhile()
      if(item MATCHES "^\\$<INSTALL_INTERFACE:")
        continue()
      elseif(item MATCHES "\\$<")
        list(APPEND odd "${item}")
      else()
        list(APPEND names ${item})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(REMOVE_DUPLICATES odd)
  set(${result} "${names}" PARENT_SCOPE)
  set(${unreadable} "${odd}" PARENT_SCOPE)
endfunction()

function(targets_below folder result)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    targets_below(${subfolder} more)
    list(APPEND targets ${more})
  endforeach()
  set(${result} "${targets}" PARENT_SCOPE)
endfunction()

function(check_link_rules)
  targets_below(${CMAKE_SOURCE_DIR} targets)
  set(faults "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${folder})
    string(REGEX REPLACE "/.*" "" top_folder "${folder}")
    if(top_folder IN_LIST link_rule_free_folders)
      continue()
    endif()
    get_property(has_rule GLOBAL PROPERTY LINK_RULE_${target} SET)
    if(NOT has_rule)
      if(folder STREQUAL "")
        set(folder ".")
      endif()
      string(APPEND faults "\n  ${target} (in ${folder}/) has no rule: give it one in cmake/link_rules.cmake "
                           "and in the map of ARCHITECTURE.md")
      continue()
    endif()
    allowed_links(${target} allowed)
    list(JOIN allowed " " allowed_text)
    linked_names(${target} linked unreadable)
    foreach(name IN LISTS linked)
      if(NOT name IN_LIST allowed)
        string(APPEND faults "\n  ${target} links ${name}, which it may not use "
                             "(${target} may use: ${allowed_text})")
      endif()
    endforeach()
    foreach(item IN LISTS unreadable)
      string(APPEND faults "\n  ${target} links ${item}, which the link rules cannot read")
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "Link rules broken (cmake/link_rules.cmake says which library may use which):${faults}")
  endif()
endfunction()

# Includes follow the same rules: every library exports the whole tree as
# its include path, so a header of a library it may not link compiles all
# the same, and a declaration used from there links by luck or not at all.
#
# `check_include_rules()`, called once every target is defined, stops the
# configure when a file of a target with a rule includes (`#include
# "dir/name.h"`) a header of a library that the rule does not allow, or
# any header of tests/, bench/ or fuzz/. A header belongs to the library
# that compiles the .cpp file of its name, or else to the library of its
# folder that the folder's other libraries build on (see header_owner);
# headers the build generates are found by their folder too.

# The kinds of target that own headers: code libraries, not programs.
set(include_rule_owner_types STATIC_LIBRARY SHARED_LIBRARY OBJECT_LIBRARY INTERFACE_LIBRARY)

# The tree-relative path of `file`, or "" when it lies outside the tree.
function(tree_relative file base result)
  cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${base}" NORMALIZE OUTPUT_VARIABLE absolute)
  cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${absolute}" NORMALIZE inside)
  if(inside)
    cmake_path(RELATIVE_PATH absolute BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE relative)
    set(${result} "${relative}" PARENT_SCOPE)
  else()
    set(${result} "" PARENT_SCOPE)
  endif()
endfunction()

# The targets with a rule, each with its tree-relative sources recorded in
# global properties, and the libraries among them by the folders of their
# sources; a header's owner by its .cpp file too.
function(record_rule_targets targets result)
  set(ruled "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_property(has_rule GLOBAL PROPERTY LINK_RULE_${target} SET)
    if(type STREQUAL "UTILITY" OR NOT has_rule)
      continue()
    endif()
    list(APPEND ruled ${target})
    get_target_property(base ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(files "")
    foreach(source IN LISTS sources)
      if(source MATCHES "\\$<")
        continue()
      endif()
      tree_relative("${source}" "${base}" file)
      if(file STREQUAL "")
        continue()
      endif()
      list(APPEND files ${file})
      if(type IN_LIST include_rule_owner_types)
        if(file MATCHES "^(.*)\\.(cpp|h)$")
          set_property(GLOBAL PROPERTY INCLUDE_RULE_OWNER_${CMAKE_MATCH_1}.h ${target})
        endif()
        cmake_path(GET file PARENT_PATH folder)
        get_property(libraries GLOBAL PROPERTY INCLUDE_RULE_LIBRARIES_IN_${folder})
        if(NOT target IN_LIST libraries)
          set_property(GLOBAL APPEND PROPERTY INCLUDE_RULE_LIBRARIES_IN_${folder} ${target})
          set_property(GLOBAL APPEND PROPERTY INCLUDE_RULE_FOLDERS ${folder})
        endif()
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY INCLUDE_RULE_FILES_${target} "${files}")
  endforeach()
  set(${result} "${ruled}" PARENT_SCOPE)
endfunction()

# The library a tree-relative header belongs to; "" for none. A header no
# library compiles a .cpp file of belongs to its folder's library, or, where
# the folder has several, to the one that all the others may use (the
# folder's base, as common is under its PNG writing); where none is, the
# folder's names, joined by " and ".
function(header_owner header result)
  get_property(owner GLOBAL PROPERTY INCLUDE_RULE_OWNER_${header})
  if(NOT owner)
    cmake_path(GET header PARENT_PATH folder)
    get_property(libraries GLOBAL PROPERTY INCLUDE_RULE_LIBRARIES_IN_${folder})
    set(owner "${libraries}")
    foreach(candidate IN LISTS libraries)
      set(base TRUE)
      foreach(other IN LISTS libraries)
        if(NOT other STREQUAL candidate)
          allowed_links(${other} allowed)
          if(NOT candidate IN_LIST allowed)
            set(base FALSE)
          endif()
        endif()
      endforeach()
      if(base)
        set(owner ${candidate})
        break()
      endif()
    endforeach()
    list(JOIN owner " and " owner)
  endif()
  set(${result} "${owner}" PARENT_SCOPE)
endfunction()

# The headers in the folders of the libraries' sources, each added to the
# files of the library it belongs to.
function(record_headers)
  get_property(folders GLOBAL PROPERTY INCLUDE_RULE_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    file(GLOB headers RELATIVE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/${folder}/*.h")
    foreach(header IN LISTS headers)
      header_owner(${header} owner)
      if(owner AND TARGET ${owner})
        get_property(files GLOBAL PROPERTY INCLUDE_RULE_FILES_${owner})
        if(NOT header IN_LIST files)
          set_property(GLOBAL APPEND PROPERTY INCLUDE_RULE_FILES_${owner} ${header})
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# The tree-relative name of what `line` includes from `file`: a path from
# the top of the tree, or else one beside the file.
function(included_header file line result)
  string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" name "${line}")
  cmake_path(GET file PARENT_PATH folder)
  if(NOT EXISTS "${CMAKE_SOURCE_DIR}/${name}" AND EXISTS "${CMAKE_SOURCE_DIR}/${folder}/${name}")
    cmake_path(APPEND folder "${name}" OUTPUT_VARIABLE name)
  endif()
  cmake_path(NORMAL_PATH name)
  set(${result} "${name}" PARENT_SCOPE)
endfunction()

function(check_include_rules)
  targets_below(${CMAKE_SOURCE_DIR} targets)
  record_rule_targets("${targets}" ruled)
  record_headers()
  set(faults "")
  foreach(target IN LISTS ruled)
    allowed_links(${target} allowed)
    get_property(files GLOBAL PROPERTY INCLUDE_RULE_FILES_${target})
    foreach(file IN LISTS files)
      if(NOT EXISTS "${CMAKE_SOURCE_DIR}/${file}")
        continue()
      endif()
      file(STRINGS "${CMAKE_SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
      foreach(line IN LISTS lines)
        included_header("${file}" "${line}" header)
        string(REGEX REPLACE "/.*" "" top_folder "${header}")
        header_owner("${header}" owner)
        if(top_folder IN_LIST link_rule_free_folders)
          string(APPEND faults "\n  ${file} (${target}) includes ${header}, from ${top_folder}/, which no program "
                               "may use")
        elseif(owner MATCHES " and ")
          string(APPEND faults "\n  ${file} (${target}) includes ${header}, which ${owner} could each hold: "
                               "give the header a .cpp file in one of them")
        elseif(owner AND NOT owner STREQUAL target AND NOT owner IN_LIST allowed)
          list(JOIN allowed " " allowed_text)
          string(APPEND faults "\n  ${file} (${target}) includes ${header}, of ${owner}, which ${target} may not "
                               "use (${target} may use: ${allowed_text})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "Include rules broken (cmake/link_rules.cmake says which library may use which):${faults}")
  endif()
endfunction()
