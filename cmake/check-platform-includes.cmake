# The platform rule: only Base/Platform/ includes the headers of SDL, libopenmpt
# and the FFmpeg libraries (libav*, libsw*), and only Base/Platform/web/ those
# of emscripten (emscripten.h, emscripten/...), and only Base/Platform/windows/
# those of Windows (windows.h, shlobj.h, psapi.h and the like). Their headers lie in /usr/include,
# so the compiler finds them from anywhere: this check stands in. Allowed beside
# Base/Platform/: tests/e2e/export_test.cpp, which reads exported video back
# with libav to check it, tests/Platform/display_sdl_test.cpp and
# tests/Platform/x11/display_sdl_x11_test.cpp, which read the SDL window back, and tests/Platform/sound_module_test.cpp, which
# renders a module with libopenmpt untouched as the reference for the player.
#
# Runs at configure time (included from the top CMakeLists.txt) and as the
# ctest check platform_includes (cmake -DLUMORA_SOURCE_DIR=... -P this file).
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW)
if(NOT LUMORA_SOURCE_DIR)
  set(LUMORA_SOURCE_DIR ${CMAKE_SOURCE_DIR})
endif()
set(platform_allowed "tests/e2e/export_test.cpp" "tests/Platform/display_sdl_test.cpp"
    "tests/Platform/x11/display_sdl_x11_test.cpp"
    "tests/Platform/sound_module_test.cpp")

file(GLOB_RECURSE platform_sources RELATIVE ${LUMORA_SOURCE_DIR}
     ${LUMORA_SOURCE_DIR}/Base/*.cpp ${LUMORA_SOURCE_DIR}/Base/*.h
     ${LUMORA_SOURCE_DIR}/effects/*.cpp ${LUMORA_SOURCE_DIR}/effects/*.h
     ${LUMORA_SOURCE_DIR}/tools/*.cpp ${LUMORA_SOURCE_DIR}/tools/*.h
     ${LUMORA_SOURCE_DIR}/tests/*.cpp ${LUMORA_SOURCE_DIR}/tests/*.h
     ${LUMORA_SOURCE_DIR}/bench/*.cpp ${LUMORA_SOURCE_DIR}/bench/*.h
     ${LUMORA_SOURCE_DIR}/fuzz/*.cpp ${LUMORA_SOURCE_DIR}/fuzz/*.h)
set(platform_offenders "")
set(web_offenders "")
set(windows_offenders "")
foreach(source ${platform_sources})
  if(NOT source MATCHES "^Base/Platform/web/")
    file(STRINGS ${LUMORA_SOURCE_DIR}/${source} lines
         REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]emscripten[./]")
    if(lines)
      list(APPEND web_offenders "${source}: ${lines}")
    endif()
  endif()
  if(NOT source MATCHES "^Base/Platform/windows/")
    file(STRINGS ${LUMORA_SOURCE_DIR}/${source} lines REGEX
         "^[ \t]*#[ \t]*include[ \t]*[<\"]([Ww]indows|[Ww]in[a-z0-9]*|shlobj|shellapi|psapi|objbase|knownfolders|io|direct)\\.h[>\"]")
    if(lines)
      list(APPEND windows_offenders "${source}: ${lines}")
    endif()
  endif()
  if(source MATCHES "^Base/Platform/" OR source IN_LIST platform_allowed)
    continue()
  endif()
  file(STRINGS ${LUMORA_SOURCE_DIR}/${source} lines
       REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|SDL2/|libopenmpt/|libav|libsw)")
  if(lines)
    list(APPEND platform_offenders "${source}: ${lines}")
  endif()
endforeach()
if(web_offenders)
  list(JOIN web_offenders "\n  " listed)
  message(FATAL_ERROR "Only Base/Platform/web/ may include emscripten headers:\n  ${listed}")
endif()
if(windows_offenders)
  list(JOIN windows_offenders "\n  " listed)
  message(FATAL_ERROR "Only Base/Platform/windows/ may include Windows headers:\n  ${listed}")
endif()
if(platform_offenders)
  list(JOIN platform_offenders "\n  " listed)
  message(FATAL_ERROR "Only Base/Platform/ may include SDL, libopenmpt or FFmpeg headers:\n  ${listed}")
endif()
cmake_policy(POP)
