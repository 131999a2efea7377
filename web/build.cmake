# The browser build of storygame: the same engine, game and SDL platform compiled to WebAssembly
# against an SDL2 stack prepared by tools/web/prepare_sdl.sh (STORYGAME_WEB_SDL), with the assets
# packaged beside the page. No tests or benchmarks here: the browser test drives the page itself.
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
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)

# JSON is header-only: use the system's copy without putting all of /usr/include on the path.
set(web_json "${CMAKE_BINARY_DIR}/json_include")
file(MAKE_DIRECTORY "${web_json}")
file(CREATE_LINK /usr/include/nlohmann "${web_json}/nlohmann" SYMBOLIC)
add_library(web_json INTERFACE)
target_include_directories(web_json SYSTEM INTERFACE "${web_json}")

file(GLOB ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
add_library(engine STATIC ${ENGINE_SOURCES})
target_include_directories(engine PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(engine PUBLIC web_json)

file(GLOB HEADLESS_SOURCES CONFIGURE_DEPENDS platform/headless/*.cpp)
add_library(platform_headless STATIC ${HEADLESS_SOURCES})
target_link_libraries(platform_headless PUBLIC engine)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS game/*.cpp)
add_library(game STATIC ${GAME_SOURCES})
target_link_libraries(game PUBLIC engine)
target_compile_definitions(game PUBLIC STORYGAME_ASSETS="/assets")

file(GLOB SDL_SOURCES CONFIGURE_DEPENDS platform/sdl/*.cpp)
add_library(platform_sdl STATIC ${SDL_SOURCES})
target_link_libraries(platform_sdl PUBLIC engine SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static
                      SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static)

# SDL2's JavaScript needs these library functions; a response file keeps the '$' intact.
set(web_js_funcs "${CMAKE_BINARY_DIR}/sdl_js_funcs.rsp")
file(WRITE "${web_js_funcs}" [=[-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=["$autoResumeAudioContext","$dynCall"]]=])

file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
add_executable(storygame ${APP_SOURCES})
target_link_libraries(storygame PRIVATE game platform_sdl platform_headless)
set(web_page "${CMAKE_BINARY_DIR}/page")
set_target_properties(storygame PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${web_page}")
# The page packs the assets at link time: a changed picture or layout relinks it.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set_property(TARGET storygame APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html" ${web_assets})
target_link_options(storygame PRIVATE
  "@${web_js_funcs}"
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMINIFY_HTML=0
  -sEXIT_RUNTIME=0
  "--shell-file=${CMAKE_SOURCE_DIR}/web/shell.html"
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  "--exclude-file=*.md")
