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
