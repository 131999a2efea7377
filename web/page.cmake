# The browser page of storygame: the SDL platform and the app compiled to WebAssembly, with the
# assets packaged beside it. No tests or benchmarks here: the browser test drives the page itself.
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
