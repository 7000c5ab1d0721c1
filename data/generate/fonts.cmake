# The bitmap fonts: fontbuild renders Debian's DejaVu fonts (fonts-dejavu-core)
# into ".dat" files at the archive's root. Sizes are em sizes in pixels, chosen
# for how each effect draws its font:
#   bankfont14   ParticleStorm  musician lines up to about 300 pixels wide
#   debugfont    ScreenWriter   typed lines centred on column 90
#   gogofontbig  Schriften      addresses of 13 and 14 letters across the screen
#   gogofont10   Sprites        the hint "you may press space"; at most 15 rows
#                               high, since its letters stop at row 225
set(LUMORA_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(LUMORA_FONTS
    "bankfont14|DejaVuSansCondensed-Bold.ttf|14"
    "debugfont|DejaVuSansCondensed-Bold.ttf|11"
    "gogofontbig|DejaVuSans-Bold.ttf|28"
    "gogofont10|DejaVuSans-Bold.ttf|12")
foreach(entry ${LUMORA_FONTS})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 face)
  list(GET fields 2 size)
  set(font ${LUMORA_GEN_DIR}/${name}.dat)
  add_custom_command(
      OUTPUT ${font}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMORA_GEN_DIR}
      COMMAND fontbuild ${LUMORA_FONT_DIR}/${face} ${size} ${font}
      DEPENDS fontbuild ${LUMORA_FONT_DIR}/${face}
      COMMENT "Rendering the bitmap font ${name}.dat"
      VERBATIM)
  list(APPEND LUMORA_GENERATED_DATA ${font})
endforeach()
