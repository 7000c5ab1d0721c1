# The 3D scenes: scenebuild turns each description in data/sources/scenes/ into a
# ".ffl" file at the top of LUMORA_GEN_DIR (data/sources/scenes/crystal.scn becomes
# the member "crystal.ffl"). QorvLogo's title must stay in front of its camera
# all along the flight: the file is checked before it takes its place.
set(LUMORA_SCENE_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/sources/scenes/qorv_final.scn
    ${CMAKE_CURRENT_SOURCE_DIR}/sources/scenes/crystal.scn)

foreach(source ${LUMORA_SCENE_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  set(output ${LUMORA_GEN_DIR}/${name}.ffl)
  set(check_command "")
  if(name STREQUAL "qorv_final")
    set(check_command COMMAND scenebuild --check-qorv-path ${output}.new)
  endif()
  add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMORA_GEN_DIR}
      COMMAND scenebuild ${source} ${output}.new
      ${check_command}
      COMMAND ${CMAKE_COMMAND} -E rename ${output}.new ${output}
      DEPENDS scenebuild ${source}
      COMMENT "Building the scene ${name}.ffl"
      VERBATIM)
  list(APPEND LUMORA_GENERATED_DATA ${output})
endforeach()
