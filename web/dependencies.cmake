# What the browser build of storygame compiles against: the SDL2 stack prepared by
# tools/web/prepare_sdl.sh (STORYGAME_WEB_SDL), the system's JSON and CLI11 headers, and the assets packed
# into the page at /assets. The engine, headless and game libraries are defined once, in
# CMakeLists.txt; web/page.cmake adds the SDL platform and the page.
if(NOT STORYGAME_WEB_SDL)
  message(FATAL_ERROR "set STORYGAME_WEB_SDL to the SDL2 stack from tools/web/prepare_sdl.sh")
endif()

# Exceptions cross the engine's dispatch boundaries and carry layout errors.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Standard headers this toolchain's C++ library lacks.
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")

list(APPEND CMAKE_FIND_ROOT_PATH "${STORYGAME_WEB_SDL}")
list(APPEND CMAKE_PREFIX_PATH "${STORYGAME_WEB_SDL}")
set(SDL2_DIR "${STORYGAME_WEB_SDL}/lib/cmake/SDL2")
find_package(SDL2 REQUIRED CONFIG NO_DEFAULT_PATH PATHS "${SDL2_DIR}")
find_package(freetype REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
# HarfBuzz's package names the threads library; the page runs on one thread, where emscripten's
# pthread functions are there without it, and -pthread would change how its memory is shared.
if(NOT TARGET Threads::Threads)
  add_library(Threads::Threads INTERFACE IMPORTED)
endif()
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)

# JSON is header-only: use the system's copy without putting all of /usr/include on the path. (The
# page reads no command line but its shell's two options: CLI11 is the desktop's only.)
set(web_headers "${CMAKE_BINARY_DIR}/header_libraries")
file(MAKE_DIRECTORY "${web_headers}")
foreach(folder nlohmann)
  if(NOT IS_SYMLINK "${web_headers}/${folder}")
    file(CREATE_LINK /usr/include/${folder} "${web_headers}/${folder}" SYMBOLIC)
  endif()
endforeach()
add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE "${web_headers}")

set(STORYGAME_JSON web_headers)
set(STORYGAME_ASSETS "/assets")
