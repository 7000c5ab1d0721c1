# The scrollers' font: charset turns the character art into future88.img.
set(LUMORA_SCROLL_FONT ${LUMORA_GEN_DIR}/future88.img)
set(LUMORA_SCROLL_FONT_ART ${CMAKE_CURRENT_SOURCE_DIR}/sources/charset/future88.txt)
add_custom_command(
    OUTPUT ${LUMORA_SCROLL_FONT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMORA_GEN_DIR}
    COMMAND charset ${LUMORA_SCROLL_FONT_ART} ${LUMORA_SCROLL_FONT}
    DEPENDS charset ${LUMORA_SCROLL_FONT_ART}
    COMMENT "Writing the scroller font future88.img"
    VERBATIM)
list(APPEND LUMORA_GENERATED_DATA ${LUMORA_SCROLL_FONT})
