# The music: an original 4-channel module that modgen writes from the song
# text in sources/music/ (instruments, tracks, patterns, order list).
set(LUMORA_MODULE ${LUMORA_GEN_DIR}/intro/velmor.mod)
set(LUMORA_SONG ${CMAKE_CURRENT_SOURCE_DIR}/sources/music/velmor.song)
add_custom_command(
    OUTPUT ${LUMORA_MODULE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMORA_GEN_DIR}/intro
    COMMAND modgen ${LUMORA_SONG} ${LUMORA_MODULE}
    DEPENDS modgen ${LUMORA_SONG}
    COMMENT "Writing the music module intro/velmor.mod"
    VERBATIM)
list(APPEND LUMORA_GENERATED_DATA ${LUMORA_MODULE})
