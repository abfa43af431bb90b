# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) over the package's files before it
# packs them: Debian keeps manual pages and changelogs compressed with gzip
# at its highest level and without a time stamp, so that the same files
# always give the same bytes.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man1/*.1"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/parvolin/changelog")
if(NOT pages)
  message(FATAL_ERROR "no manual page found under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed")
  endif()
endforeach()
