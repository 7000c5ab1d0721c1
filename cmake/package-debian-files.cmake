# Run by CPack on its staged tree before it packs it (CPACK_PRE_BUILD_SCRIPTS).
# For the Debian package: the manual page compressed as Debian wants it
# (gzip -9n), and a changelog beside the copyright file.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(tree "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
execute_process(COMMAND gzip -9nf "${tree}/share/man/man6/lumora.6" COMMAND_ERROR_IS_FATAL ANY)
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${tree}/share/doc/lumora/changelog"
     "lumora (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
     "  * Packaged from the project's build.\n\n"
     " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")
execute_process(COMMAND gzip -9nf "${tree}/share/doc/lumora/changelog" COMMAND_ERROR_IS_FATAL ANY)
