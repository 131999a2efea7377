# The label fonts: each face of tools/fonts/faces.json cut down to the letters the language
# tables use (tools/fonts/subset.py, with Debian's fontTools), made again when a table changes.
# Debian's own Python first: that is where its fontTools is.
find_program(STORYGAME_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(STORYGAME_PYTHON python3)

function(storygame_fonts out)
  file(GLOB tables CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/lang/*.json")
  add_custom_command(OUTPUT "${out}/faces.txt"
    COMMAND "${STORYGAME_PYTHON}" "${CMAKE_SOURCE_DIR}/tools/fonts/subset.py" "${CMAKE_SOURCE_DIR}" "${out}"
    DEPENDS ${tables} "${CMAKE_SOURCE_DIR}/tools/fonts/subset.py" "${CMAKE_SOURCE_DIR}/tools/fonts/faces.json"
            "${CMAKE_SOURCE_DIR}/assets/fonts/game.ttf"
    COMMENT "Cutting the label fonts down to the letters of the language tables" VERBATIM)
  add_custom_target(fonts ALL DEPENDS "${out}/faces.txt")
endfunction()
