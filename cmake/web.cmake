# The browser build (emcmake cmake, run by scripts/web): the same engine,
# effects, start-up and frame loop, with the web platform layer of
# Base/Platform/web/ in place of the SDL one, into lumora.js + lumora.wasm
# (scripts/web bundles the pages' code beside them). libopenmpt and UCL come built for
# WebAssembly from LUMORA_WEB_DEPS (scripts/web-deps); the tools, tests and
# the archive come from the native build.
set(LUMORA_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH
    "libopenmpt, UCL, zlib and libpng built for WebAssembly (include/, lib/)")

file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/Base/System/*.cpp ${CMAKE_SOURCE_DIR}/effects/*.cpp
     ${CMAKE_SOURCE_DIR}/Base/Platform/web/*.cpp)
# From the program entry only what the browser's run shares with the native
# one; from the native platform layer only the module player (libopenmpt) and
# the null sound of the test hook; from the Linux folder the program's folder
# and the memory figures (emscripten's C library answers as Linux's does).
list(APPEND web_sources
     ${CMAKE_SOURCE_DIR}/Base/WebProgram.cpp
     ${CMAKE_SOURCE_DIR}/Base/FrameLoop.cpp
     ${CMAKE_SOURCE_DIR}/Base/PlayRun.cpp
     ${CMAKE_SOURCE_DIR}/Base/RunClock.cpp
     ${CMAKE_SOURCE_DIR}/Base/OpenShow.cpp
     ${CMAKE_SOURCE_DIR}/Base/RunStats.cpp
     ${CMAKE_SOURCE_DIR}/Base/ShowFiles.cpp
     ${CMAKE_SOURCE_DIR}/Base/ShowStartup.cpp
     ${CMAKE_SOURCE_DIR}/Base/Platform/openmpt/sound-module.cpp
     ${CMAKE_SOURCE_DIR}/Base/Platform/null/sound-null.cpp
     ${CMAKE_SOURCE_DIR}/Base/Platform/linux/process-linux.cpp)
# The studio's page calls are the studio's alone (below).
list(FILTER web_sources EXCLUDE REGEX "/Base/Platform/web/studio")

add_executable(lumora ${web_sources})
# WebAssembly's 128-bit SIMD; emscripten maps the SSE2 intrinsics of the
# span fills onto it, with the same results. WebAssembly's own exceptions, as
# libopenmpt is built (scripts/web-deps): the player catches its own, so a
# damaged module is refused here as natively. Bulk memory: memcpy and memset
# of a row or more are one instruction, not a call out to JavaScript (every
# browser that runs the SIMD above has it).
set(lumora_wasm_features -msimd128 -msse2 -fwasm-exceptions -mbulk-memory)
target_compile_options(lumora PRIVATE ${lumora_wasm_features})
set_target_properties(lumora PROPERTIES SUFFIX ".js")
target_include_directories(lumora PRIVATE ${CMAKE_SOURCE_DIR} ${LUMORA_WEB_DEPS}/include)
target_compile_definitions(lumora PRIVATE
    LUMORA_BIGFILE_KEY=${LUMORA_BIGFILE_KEY}
    LUMORA_VERSION="${PROJECT_VERSION}")
target_link_libraries(lumora PRIVATE ${LUMORA_WEB_DEPS}/lib/libopenmpt-eh.a ${LUMORA_WEB_DEPS}/lib/libucl.a)
# One instance per run of the show ("play again" makes a fresh one); the page
# fetches the archive and writes it into the in-memory file system. The
# start-up code is an ES module (its default export makes an instance), so
# that it leaves no names in the page.
target_link_options(lumora PRIVATE
    -fwasm-exceptions -mbulk-memory
    -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createLumora -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=FS"
    "-sEXPORTED_FUNCTIONS=_main,_lumora_key,_lumora_start,_lumora_audio_render,_lumora_frames_per_second")

# The studio (studio.html and its page code): the same engine under the preview core, with the archive writer, into
# lumora-studio.js + lumora-studio.wasm. A fault while loading an edited show
# unwinds (FatalError throws) to the core, so this program is built with
# WebAssembly's own exceptions, as the show page above is.
set(studio_sources ${web_sources})
list(REMOVE_ITEM studio_sources ${CMAKE_SOURCE_DIR}/Base/WebProgram.cpp)
list(APPEND studio_sources
     ${CMAKE_SOURCE_DIR}/Base/StudioProgram.cpp
     ${CMAKE_SOURCE_DIR}/Base/PreviewCore.cpp
     ${CMAKE_SOURCE_DIR}/Base/PreviewTimeline.cpp
     ${CMAKE_SOURCE_DIR}/Base/TimelineLayout.cpp
     ${CMAKE_SOURCE_DIR}/Base/ShowCheck.cpp
     ${CMAKE_SOURCE_DIR}/Base/Platform/web/studio-page.cpp
     ${CMAKE_SOURCE_DIR}/Base/Platform/png/png-picture.cpp
     ${LUMORA_NEW_SHOW_SOURCE})
add_executable(lumora-studio ${studio_sources})
target_compile_options(lumora-studio PRIVATE ${lumora_wasm_features})
set_target_properties(lumora-studio PROPERTIES SUFFIX ".js")
target_include_directories(lumora-studio PRIVATE ${CMAKE_SOURCE_DIR} ${LUMORA_WEB_DEPS}/include)
target_compile_definitions(lumora-studio PRIVATE
    LUMORA_BIGFILE_KEY=${LUMORA_BIGFILE_KEY}
    LUMORA_VERSION="${PROJECT_VERSION}")
# libpng and zlib: a dropped PNG becomes a picture member (png-picture.cpp).
target_link_libraries(lumora-studio PRIVATE ${LUMORA_WEB_DEPS}/lib/libopenmpt-eh.a ${LUMORA_WEB_DEPS}/lib/libucl.a
    ${LUMORA_WEB_DEPS}/lib/libpng.a ${LUMORA_WEB_DEPS}/lib/libz.a)
target_link_options(lumora-studio PRIVATE
    -fwasm-exceptions -mbulk-memory
    -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createLumoraStudio -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=FS,stringToUTF8"
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_lumora_audio_render,_lumora_frames_per_second,_studio_set_file,\
_studio_remove_file,_studio_reload,_studio_seek,_studio_pause,_studio_step,_studio_beat,_studio_pattern,\
_studio_start,_studio_loop_mark,_studio_loop,_studio_read_member,_studio_pack_archive,_studio_picture,\
_studio_new_show_script,_studio_fold_track,_studio_fold_channel,_studio_hit,_studio_want_notes")
