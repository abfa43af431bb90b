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

link_rule(common PNG::PNG Threads::Threads)
link_rule(tape common)
link_rule(formats tape)
link_rule(render formats)

link_rule(parvolin_settings formats)
link_rule(parvolin_convert parvolin_settings Threads::Threads)
link_rule(parvolin_output parvolin_convert)
link_rule(parvolin_picture parvolin_output JPEG::JPEG)
link_rule(parvolin_display parvolin_convert)
link_rule(parvolin_view parvolin_display parvolin_picture X11::X11)
link_rule(parvolin_batch parvolin_picture render)
link_rule(parvolin parvolin_view)
link_rule(parvolin-batch parvolin_batch)

link_rule(quarnel_core formats PNG::PNG Threads::Threads)
link_rule(quarnel quarnel_core)

link_rule(scrview_slideshow tape)
link_rule(scrview_core render scrview_slideshow)
link_rule(scrview scrview_core)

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
