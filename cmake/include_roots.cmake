# Each library sees only its own folder and those of the libraries it links: its include root is a
# folder in the build tree holding a link to its own sources, so "engine/world.hpp" is found from
# the engine's root but "game/register.hpp" is not, and an engine file that reaches for the game
# does not build.
#
# include_root(TARGET PUBLIC|PRIVATE FOLDER...): FOLDERs are paths under the source tree, linked
# at the same paths under the target's root.
function(include_root target scope)
  set(root "${CMAKE_BINARY_DIR}/include_roots/${target}")
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT IS_SYMLINK "${root}/${folder}")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} "${root}")
endfunction()
