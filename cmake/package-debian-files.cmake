# Run by CPack on its staged tree before it packs it (CPACK_PRE_BUILD_SCRIPTS).
# For the Debian package: the manual page compressed as Debian wants it, and a
# changelog beside the copyright file.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*/man6/lumora.6")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB_RECURSE copyrights "${CPACK_TEMPORARY_DIRECTORY}/*/doc/lumora/copyright")
foreach(copyright ${copyrights})
  get_filename_component(doc "${copyright}" DIRECTORY)
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE "${doc}/changelog"
       "lumora (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
       "  * Packaged from the project's build.\n\n"
       " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")
  execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
