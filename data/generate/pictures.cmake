# The pictures: picbuild renders each description data/sources/pictures/NAME.pic
# into LUMORA_GEN_DIR/intro/NAME.tga (the member "intro\NAME.tga").
set(LUMORA_PICTURES
    velmorlow                  # the title logo (PlasmaBlender, PlasmaExploder)
    p r e s n t                # the letters of PRESENTS (Presents)
    musician                   # the caption over the musician list (MusikerListLogo)
    instruments                # a drawing of instruments (Gfx1)
    greetssmall                # the greetings caption (Gfx2)
    ten2)                      # the background of the addresses (Schriften)
foreach(name ${LUMORA_PICTURES})
  set(description ${CMAKE_CURRENT_SOURCE_DIR}/sources/pictures/${name}.pic)
  set(picture ${LUMORA_GEN_DIR}/intro/${name}.tga)
  add_custom_command(
      OUTPUT ${picture}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMORA_GEN_DIR}/intro
      COMMAND picbuild ${description} ${picture}
      DEPENDS picbuild ${description}
      COMMENT "Rendering the picture intro/${name}.tga"
      VERBATIM)
  list(APPEND LUMORA_GENERATED_DATA ${picture})
endforeach()
