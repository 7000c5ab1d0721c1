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
