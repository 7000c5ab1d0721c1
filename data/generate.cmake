# Data made by our tools at build time, into LUMORA_GEN_DIR. Every generated
# file is appended to LUMORA_GENERATED_DATA (this file is included by
# data/CMakeLists.txt, so the list is in the same scope for pack.cmake).

# The music: an original 4-channel module written by modgen.
set(LUMORA_MODULE ${LUMORA_GEN_DIR}/intro/velmor.mod)
add_custom_command(
    OUTPUT ${LUMORA_MODULE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMORA_GEN_DIR}/intro
    COMMAND modgen ${LUMORA_MODULE}
    DEPENDS modgen
    COMMENT "Writing the music module intro/velmor.mod"
    VERBATIM)
list(APPEND LUMORA_GENERATED_DATA ${LUMORA_MODULE})

add_custom_target(show_data ALL DEPENDS ${LUMORA_GENERATED_DATA})

# The tests that run the program on show data need it built first. The test
# targets are made after this folder, so the dependencies are added once the
# top directory has been read.
function(lumora_add_show_test_dependencies)
  if(TARGET test_tools_modgen)
    add_dependencies(test_tools_modgen modgen show_data)
  endif()
  if(TARGET test_e2e)
    add_dependencies(test_e2e lumora bigpack show_data)
    if(TARGET show_archive)
      add_dependencies(test_e2e show_archive)
    endif()
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lumora_add_show_test_dependencies)
