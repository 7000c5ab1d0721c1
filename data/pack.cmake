# Packs the show's data into velmorquenta.bigfile beside lumora: every file in
# this folder and below it (not the CMake files, not hidden files, not the
# tools' inputs under sources/) under its path relative to data/, and every
# file generate.cmake makes under its path relative to LUMORA_GEN_DIR. bigpack
# names members the way the program asks for them: data-gen/intro/velmor.mod
# becomes "intro\velmor.mod".
set(LUMORA_ARCHIVE ${CMAKE_BINARY_DIR}/velmorquenta.bigfile)

file(GLOB_RECURSE source_data CONFIGURE_DEPENDS
     RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
list(FILTER source_data EXCLUDE REGEX "(^|/)CMakeLists\\.txt$")
list(FILTER source_data EXCLUDE REGEX "\\.cmake$")
list(FILTER source_data EXCLUDE REGEX "(^|/)\\.")
list(FILTER source_data EXCLUDE REGEX "^sources/")
list(SORT source_data)

set(source_paths "")
foreach(f ${source_data})
  list(APPEND source_paths ${CMAKE_CURRENT_SOURCE_DIR}/${f})
endforeach()

set(generated_names "")
foreach(f ${LUMORA_GENERATED_DATA})
  file(RELATIVE_PATH rel ${LUMORA_GEN_DIR} ${f})
  if(rel MATCHES "^\\.\\./" OR IS_ABSOLUTE "${rel}")
    message(FATAL_ERROR "Generated data file ${f} does not lie below ${LUMORA_GEN_DIR}")
  endif()
  list(APPEND generated_names ${rel})
endforeach()

set(pack_arguments "")
if(source_data)
  list(APPEND pack_arguments -C ${CMAKE_CURRENT_SOURCE_DIR} ${source_data})
endif()
if(generated_names)
  list(APPEND pack_arguments -C ${LUMORA_GEN_DIR} ${generated_names})
endif()
if(NOT pack_arguments)
  message(FATAL_ERROR "No show data to pack into ${LUMORA_ARCHIVE}")
endif()

# The list of inputs as a file that changes only when the list does, so that
# removing a data file also repacks the archive.
string(REPLACE ";" "\n" input_list "${pack_arguments}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/archive-inputs.txt CONTENT "${input_list}\n")

add_custom_command(
    OUTPUT ${LUMORA_ARCHIVE}
    COMMAND bigpack create ${LUMORA_ARCHIVE} ${pack_arguments}
    DEPENDS bigpack ${source_paths} ${LUMORA_GENERATED_DATA}
            ${CMAKE_CURRENT_BINARY_DIR}/archive-inputs.txt
    COMMENT "Packing the show's data into velmorquenta.bigfile"
    VERBATIM)
add_custom_target(show_archive ALL DEPENDS ${LUMORA_ARCHIVE})
# The generated files come from show_data's rules; building that target first
# keeps both targets from running the same rule at once.
if(TARGET show_data)
  add_dependencies(show_archive show_data)
endif()
