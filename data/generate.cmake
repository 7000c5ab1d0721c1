# Data made by our tools at build time, into LUMORA_GEN_DIR. Every generated
# file is appended to LUMORA_GENERATED_DATA (this file is included by
# data/CMakeLists.txt, so the list is in the same scope for pack.cmake).

# Each topic's generators are in a file of its own below generate/ (music,
# fonts, pictures, scenes, texts), read in name order.
file(GLOB generate_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/generate/*.cmake)
list(SORT generate_parts)
foreach(part ${generate_parts})
  include(${part})
endforeach()

add_custom_target(show_data ALL DEPENDS ${LUMORA_GENERATED_DATA})

# The tests that run the program on show data need it built first. The test
# targets are made after this folder, so the dependencies are added once the
# top directory has been read.
function(lumora_add_show_test_dependencies)
  if(TARGET test_tools_modgen)
    add_dependencies(test_tools_modgen modgen show_data)
  endif()
  if(TARGET test_show)
    add_dependencies(test_show show_data)
  endif()
  if(TARGET test_e2e)
    add_dependencies(test_e2e lumora bigpack show_data)
    if(TARGET show_archive)
      add_dependencies(test_e2e show_archive)
    endif()
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lumora_add_show_test_dependencies)
