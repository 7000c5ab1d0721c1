# The texts: the ScreenWriter's typing recording, written by swfgen from the
# marked-up source in data/sources/ (the list of ParticleStorm,
# musikerliste.txt, is packed from data/ as it is).
set(LUMORA_TYPING ${LUMORA_GEN_DIR}/credits1.swf)
set(LUMORA_TYPING_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/sources/credits1.txt)
add_custom_command(
    OUTPUT ${LUMORA_TYPING}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMORA_GEN_DIR}
    COMMAND swfgen ${LUMORA_TYPING_SOURCE} ${LUMORA_TYPING}
    DEPENDS swfgen ${LUMORA_TYPING_SOURCE}
    COMMENT "Writing the typing recording credits1.swf"
    VERBATIM)
list(APPEND LUMORA_GENERATED_DATA ${LUMORA_TYPING})
