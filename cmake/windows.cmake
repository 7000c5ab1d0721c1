# The Windows build (scripts/windows, cross-compiled with MinGW-w64 through
# cmake/toolchain-mingw64.cmake): the same engine, effects, start-up and frame
# loop as the Linux program, on the SDL, libopenmpt and PNG back ends with
# Base/Platform/windows/ in place of Base/Platform/linux/, into one lumora.exe
# linked statically (no DLLs beside it). FFmpeg is not built: --export is
# refused (Base/Platform/null/ holds the encoder's twin). The libraries
# come built from LUMORA_WINDOWS_DEPS (scripts/windows-deps); the icon and
# the archive come from the native build.
set(LUMORA_WINDOWS_DEPS "${CMAKE_SOURCE_DIR}/build-windows/deps" CACHE PATH
    "SDL2, libopenmpt, libpng, zlib, UCL and the maths built for Windows (include/, lib/)")
set(LUMORA_WINDOWS_ICON "${CMAKE_SOURCE_DIR}/build/lumora.ico" CACHE FILEPATH
    "The program's icon (the native build's windows_icon target)")

file(GLOB_RECURSE windows_sources CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/Base/System/*.cpp ${CMAKE_SOURCE_DIR}/effects/*.cpp
     ${CMAKE_SOURCE_DIR}/Base/Platform/*.cpp)
file(GLOB program_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Base/*.cpp)
list(APPEND windows_sources ${program_sources} ${LUMORA_NEW_SHOW_SOURCE})
list(FILTER windows_sources EXCLUDE REGEX
     "/Base/Platform/(linux|ffmpeg|web)/|/Base/(WebProgram|StudioProgram)\\.cpp$")

# The icon (resource 101) and the manifest: UTF-8 as the program's code page,
# so that file names on the command line and fopen agree; pixels not scaled
# by the desktop's DPI setting.
configure_file(${CMAKE_SOURCE_DIR}/Base/Platform/windows/lumora.rc.in ${CMAKE_BINARY_DIR}/lumora.rc @ONLY)

add_executable(lumora ${windows_sources} ${CMAKE_BINARY_DIR}/lumora.rc)
target_include_directories(lumora PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated
    ${LUMORA_WINDOWS_DEPS}/include ${LUMORA_WINDOWS_DEPS}/include/SDL2)
target_compile_definitions(lumora PRIVATE
    LUMORA_BIGFILE_KEY=${LUMORA_BIGFILE_KEY}
    LUMORA_VERSION="${PROJECT_VERSION}"
    SDL_MAIN_HANDLED LIBOPENMPT_STATIC UNICODE _UNICODE)
# The maths the frames depend on (sinf, powf, atan2f, ...) comes from the
# static libportablem.a, the same code on every Windows, not from the C
# runtime's DLL (see scripts/windows-deps). All of it is linked in first, so
# that every maths call, the libraries' and MinGW's own (its complex exp calls
# sincos) included, finds it before the runtime's.
target_link_libraries(lumora PRIVATE
    -Wl,--whole-archive ${LUMORA_WINDOWS_DEPS}/lib/libportablem.a -Wl,--no-whole-archive
    ${LUMORA_WINDOWS_DEPS}/lib/libSDL2.a ${LUMORA_WINDOWS_DEPS}/lib/libopenmpt.a
    ${LUMORA_WINDOWS_DEPS}/lib/libpng.a ${LUMORA_WINDOWS_DEPS}/lib/libz.a ${LUMORA_WINDOWS_DEPS}/lib/libucl.a
    user32 gdi32 winmm imm32 ole32 oleaut32 version uuid advapi32 setupapi shell32 psapi)
target_link_options(lumora PRIVATE -static -static-libgcc -static-libstdc++)

add_custom_target(lumora_commit
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${CMAKE_BINARY_DIR}/generated/build-commit.h
            -P ${CMAKE_SOURCE_DIR}/cmake/commit.cmake
    BYPRODUCTS ${CMAKE_BINARY_DIR}/generated/build-commit.h)
add_dependencies(lumora lumora_commit)

# The file watcher's own test (tests/Platform/file_watch_test.cpp, the one the
# Linux build runs) as a Windows program, run under Wine by
# tests/windows/wine-test: a save seen is the one thing of the Windows layer
# that a run of the program cannot show without a window. GoogleTest from
# Debian's source package (googletest), built in.
set(LUMORA_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources (Debian's googletest)")
add_executable(test_file_watch ${CMAKE_SOURCE_DIR}/tests/Platform/file_watch_test.cpp
    ${CMAKE_SOURCE_DIR}/Base/Platform/windows/file-watch-windows.cpp
    ${CMAKE_SOURCE_DIR}/Base/Platform/windows/code-page.cpp
    ${LUMORA_GTEST_SOURCE}/src/gtest-all.cc ${LUMORA_GTEST_SOURCE}/src/gtest_main.cc)
target_include_directories(test_file_watch PRIVATE ${CMAKE_SOURCE_DIR} ${LUMORA_GTEST_SOURCE}
    ${LUMORA_GTEST_SOURCE}/include)
target_compile_definitions(test_file_watch PRIVATE UNICODE _UNICODE)
target_link_options(test_file_watch PRIVATE -static -static-libgcc -static-libstdc++)
