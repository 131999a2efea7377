# The browser page of storygame: the SDL platform and the app compiled to WebAssembly, with the
# assets packaged beside it. No tests or benchmarks here: the browser test drives the page itself.
file(GLOB SDL_SOURCES CONFIGURE_DEPENDS platform/sdl/*.cpp)
add_library(platform_sdl STATIC ${SDL_SOURCES})
include_root(platform_sdl PUBLIC platform/sdl)
target_link_libraries(platform_sdl PUBLIC engine SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static
                      SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static)
target_include_directories(platform_sdl SYSTEM PRIVATE "${CMAKE_SOURCE_DIR}/third_party/nanosvg")

# SDL2's JavaScript needs these library functions; a response file keeps the '$' intact.
set(web_js_funcs "${CMAKE_BINARY_DIR}/sdl_js_funcs.rsp")
file(WRITE "${web_js_funcs}" [=[-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=["$autoResumeAudioContext","$dynCall"]]=])

# The page has a main of its own (web/page_main.cpp): the desktop's command line and its headless
# runs stay out of the page.
file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(FILTER APP_SOURCES EXCLUDE REGEX "/app/(main|command_line|headless_run)\\.cpp$")
add_executable(storygame ${APP_SOURCES} web/page_main.cpp)
include_root(storygame PRIVATE app)
target_link_libraries(storygame PRIVATE game platform_sdl platform_headless)
set(web_page "${CMAKE_BINARY_DIR}/page")
set_target_properties(storygame PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${web_page}")
# The label fonts cut to the tables' letters, packed in place of the Latin one they start from.
include(cmake/fonts.cmake)
set(web_fonts "${CMAKE_BINARY_DIR}/fonts")
storygame_fonts("${web_fonts}")
add_dependencies(storygame fonts)

# The page's own words in every language: the shell with them inlined, and a manifest each.
file(STRINGS "${CMAKE_SOURCE_DIR}/assets/lang/languages.json" web_lines)
set(web_manifests "")
foreach(line IN LISTS web_lines)
  string(REGEX MATCH "\"([^\"]+)\"" code "${line}")
  if(code)
    list(APPEND web_manifests "manifest-${CMAKE_MATCH_1}.webmanifest")
  endif()
endforeach()
list(TRANSFORM web_manifests PREPEND "${web_page}/" OUTPUT_VARIABLE web_manifest_paths)
set(web_shell "${CMAKE_BINARY_DIR}/shell.html")
file(GLOB web_tables CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/lang/*.json")
add_custom_command(OUTPUT "${web_shell}" ${web_manifest_paths}
  COMMAND "${STORYGAME_PYTHON}" "${CMAKE_SOURCE_DIR}/tools/web/page_texts.py" "${CMAKE_SOURCE_DIR}" "${web_page}"
          "${web_shell}"
  DEPENDS ${web_tables} "${CMAKE_SOURCE_DIR}/web/shell.html" "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest"
          "${CMAKE_SOURCE_DIR}/tools/web/page_texts.py"
  COMMENT "Writing the page's words in every language" VERBATIM)
add_custom_target(page_texts DEPENDS "${web_shell}" ${web_manifest_paths})
add_dependencies(storygame page_texts)

# The page packs the assets at link time: a changed picture or layout relinks it.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")

# Its layouts are checked here, once, under node (web/check_layouts.cpp), not at every start: a
# broken one stops the build of the page as it would stop a native start.
add_executable(check_layouts web/check_layouts.cpp app/game_setup.cpp)
include_root(check_layouts PRIVATE app platform/sdl)
target_link_libraries(check_layouts PRIVATE game)
# Reads the source tree's files as they are, compiled as it loads (this emscripten would fetch the
# wasm with node's fetch, which takes no file path); no optimising pass at link: it runs once a build.
target_link_options(check_layouts PRIVATE -O0 -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
set(web_checked "${CMAKE_BINARY_DIR}/layouts_checked.stamp")
add_custom_command(OUTPUT "${web_checked}"
  COMMAND check_layouts "${CMAKE_SOURCE_DIR}/assets"
  COMMAND "${CMAKE_COMMAND}" -E touch "${web_checked}"
  DEPENDS check_layouts ${web_assets}
  COMMENT "Checking the page's layouts" VERBATIM)
add_custom_target(layouts_checked DEPENDS "${web_checked}")
add_dependencies(storygame layouts_checked)
set_property(TARGET storygame APPEND PROPERTY LINK_DEPENDS "${web_shell}" "${web_fonts}/faces.txt" ${web_assets}
             "${CMAKE_SOURCE_DIR}/web/compile_hints.js")
target_link_options(storygame PRIVATE
  "@${web_js_funcs}"
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMINIFY_HTML=0
  -sEXIT_RUNTIME=0
  # SDL's renderer needs no WebGL extension: enabling every one the browser has, as emscripten
  # would, costs the page's start some 50 ms (several times that on a slow phone).
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  "--shell-file=${web_shell}"
  "--extern-pre-js=${CMAKE_SOURCE_DIR}/web/compile_hints.js"
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  "--preload-file=${web_fonts}@/assets/fonts"
  "--exclude-file=*.md"
  "--exclude-file=*game.ttf"
  # What the game keeps between visits (the first frame's rasters) lives in the browser's IndexedDB.
  -lidbfs.js)
# The page names its build for what it keeps: a hash of its code and data, in place of %BUILD%.
add_custom_command(TARGET storygame POST_BUILD
  COMMAND "${CMAKE_COMMAND}" "-DPAGE=${web_page}" -P "${CMAKE_SOURCE_DIR}/web/build_identity.cmake" VERBATIM)

# Around the game the page is an installable app: a manifest, icons drawn from the boy, and a
# service worker that keeps the page for offline play.
set(web_icons "${web_page}/icon-192.png" "${web_page}/icon-512.png")
add_custom_command(OUTPUT ${web_icons}
  COMMAND "${CMAKE_COMMAND}" "-DPAGE=${web_page}" "-DBOY=${CMAKE_SOURCE_DIR}/assets/art/chr.svg"
          "-DTEMPLATE=${CMAKE_SOURCE_DIR}/web/icon.svg.in" -P "${CMAKE_SOURCE_DIR}/web/icons.cmake"
  DEPENDS "${CMAKE_SOURCE_DIR}/assets/art/chr.svg" "${CMAKE_SOURCE_DIR}/web/icon.svg.in"
          "${CMAKE_SOURCE_DIR}/web/icons.cmake"
  COMMENT "Drawing the page's icons" VERBATIM)
add_custom_command(OUTPUT "${web_page}/manifest.webmanifest"
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest" "${web_page}/"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest" VERBATIM)
set(web_offline index.html index.js index.wasm index.data manifest.webmanifest ${web_manifests} icon-192.png
    icon-512.png)
add_custom_command(OUTPUT "${web_page}/sw.js"
  COMMAND "${CMAKE_COMMAND}" "-DPAGE=${web_page}" "-DFILES=${web_offline}"
          "-DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js.in" -P "${CMAKE_SOURCE_DIR}/web/service_worker.cmake"
  DEPENDS storygame ${web_icons} "${web_page}/manifest.webmanifest" ${web_manifest_paths}
          "${CMAKE_SOURCE_DIR}/web/sw.js.in"
          "${CMAKE_SOURCE_DIR}/web/service_worker.cmake"
  COMMENT "Writing the page's service worker" VERBATIM)

# Every text and binary file also precompressed, gzip and brotli, for the server to send as the
# browser accepts (tools/web/serve.mjs); the PNGs are compressed already.
set(web_packed "")
foreach(file index.html index.js index.wasm index.data manifest.webmanifest sw.js ${web_manifests})
  set(path "${web_page}/${file}")
  add_custom_command(OUTPUT "${path}.gz" "${path}.br"
    COMMAND gzip -9 -n -k -f "${path}"
    COMMAND brotli -q 11 -k -f "${path}"
    DEPENDS "${web_page}/sw.js" VERBATIM)
  list(APPEND web_packed "${path}.gz" "${path}.br")
endforeach()
add_custom_target(page ALL DEPENDS ${web_packed})
