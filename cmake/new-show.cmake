# The starter show that lumora --new writes and the studio's "New show" opens:
# one copy of its files (data/sources/new-show/), compiled into both programs
# as byte arrays, so the two never differ. Written at configure time; an edit
# of the files configures again. Sets LUMORA_NEW_SHOW_SOURCE to the generated
# source, which defines what Base/NewShowFiles.h declares.
set(new_show_dir ${CMAKE_SOURCE_DIR}/data/sources/new-show)
set(LUMORA_NEW_SHOW_SOURCE ${CMAKE_BINARY_DIR}/generated/new-show-files.cpp)
set(new_show_text "#include \"Base/NewShowFiles.h\"\n")
foreach(pair "kNewShowScript;velmor.script" "kNewShowReadme;README")
  list(GET pair 0 symbol)
  list(GET pair 1 file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${new_show_dir}/${file})
  file(READ ${new_show_dir}/${file} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  string(APPEND new_show_text "const unsigned char ${symbol}Bytes[] = {\n${bytes}0};\n"
         "const NewShowFile ${symbol} = {${symbol}Bytes, ${size}};\n")
endforeach()
file(CONFIGURE OUTPUT ${LUMORA_NEW_SHOW_SOURCE} CONTENT "${new_show_text}" @ONLY)
