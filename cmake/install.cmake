# Installing and packaging: `cmake --install build --prefix P` gives
#   P/bin/lumora
#   P/lib/lumora/lumora-video.so                  (the video export, found from bin/ as ../lib/lumora/)
#   P/share/lumora/velmorquenta.bigfile          (found from bin/ as ../share/lumora/)
#   P/share/lumora/orbit.bigfile                 (the second show, lumora --archive orbit.bigfile)
#   P/share/man/man6/lumora.6                     (manpage, from --help's option table)
#   P/share/applications/lumora.desktop
#   P/share/icons/hicolor/256x256/apps/lumora.png (picbuild, from the logo's letters)
#   P/share/doc/lumora/copyright, LICENSE
# and, in a configured and built build folder, `cpack -G DEB` writes
# lumora_<version>_amd64.deb (dependencies from the linked libraries) and
# `cpack -G TGZ` a tarball of the same tree. scripts/package does all of it.

# The manual page is written by a small program on the program's own library
# (the option table lives in Base/CommandLine.cpp), so it is no data tool.
add_executable(manpage ${CMAKE_SOURCE_DIR}/Base/manpage/main.cpp)
target_link_libraries(manpage PRIVATE lumora_program)
set(LUMORA_MANPAGE ${CMAKE_BINARY_DIR}/lumora.6)
add_custom_command(
    OUTPUT ${LUMORA_MANPAGE}
    COMMAND manpage ${LUMORA_MANPAGE}
    DEPENDS manpage
    COMMENT "Writing the manual page lumora.6"
    VERBATIM)
set(LUMORA_ICON ${CMAKE_BINARY_DIR}/lumora.png)
add_custom_command(
    OUTPUT ${LUMORA_ICON}
    COMMAND picbuild ${CMAKE_SOURCE_DIR}/data/install/lumora-icon.pic ${LUMORA_ICON}
    DEPENDS picbuild ${CMAKE_SOURCE_DIR}/data/install/lumora-icon.pic
    COMMENT "Rendering the icon lumora.png"
    VERBATIM)
# The same picture as the Windows build's icon resource (scripts/windows).
set(LUMORA_WINDOWS_ICON ${CMAKE_BINARY_DIR}/lumora.ico)
add_custom_command(
    OUTPUT ${LUMORA_WINDOWS_ICON}
    COMMAND icobuild ${LUMORA_ICON} ${LUMORA_WINDOWS_ICON}
    DEPENDS icobuild ${LUMORA_ICON}
    COMMENT "Wrapping the icon into lumora.ico"
    VERBATIM)
add_custom_target(install_files ALL DEPENDS ${LUMORA_MANPAGE} ${LUMORA_ICON})
add_custom_target(windows_icon DEPENDS ${LUMORA_WINDOWS_ICON})

install(TARGETS lumora RUNTIME DESTINATION bin)
install(TARGETS lumora_video LIBRARY DESTINATION lib/lumora)
install(FILES ${CMAKE_BINARY_DIR}/velmorquenta.bigfile ${CMAKE_BINARY_DIR}/orbit.bigfile DESTINATION share/lumora)
install(FILES ${LUMORA_MANPAGE} DESTINATION share/man/man6)
install(FILES ${CMAKE_SOURCE_DIR}/data/install/lumora.desktop DESTINATION share/applications)
install(FILES ${LUMORA_ICON} DESTINATION share/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/data/install/copyright ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/lumora)

set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VENDOR "the Lumora developers")
set(CPACK_PACKAGE_CONTACT "Lumora developers <lumora@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audiovisual demo: a tracker tune and a show of effects")
# The long description; CPack puts the summary above it.
set(CPACK_PACKAGE_DESCRIPTION "Lumora plays a tracker music module and, in time with it, draws a
script-driven show of software-rendered effects (plasmas, particles,
scrollers, a small 3D scene) at 70 frames a second, full screen or in a
window. It can also render the show into a video file.")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian wants manual pages and the changelog compressed (gzip -9n); the plain
# install keeps lumora.6 as it is.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package-debian-files.cmake)
set(LUMORA_CHANGELOG_VERSION ${PROJECT_VERSION})
include(CPack)
