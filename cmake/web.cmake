# The browser build: the same engine, framework and game, compiled with emscripten to
# WebAssembly. SDL2, Bullet, FreeType, HarfBuzz and libmd come from Debian's source
# packages, built by tools/web/build-deps.sh into RUNNER_WEB_DEPS; the header-only
# libraries are Debian's installed headers. The page (index.html, the service worker,
# the manifest and the icons), runner.js, runner.wasm and runner.data (the assets) go to
# ${CMAKE_BINARY_DIR}/site.

# -O1: Debian's emscripten uses clang 14, whose coroutine splitting crashes on some of
# our routines at -O2 and -O3. Built with -Os the runner's sideways moves are lost (the
# same seed then plays differently from the desktop; the cause is not found yet); -O1
# plays as the desktop does, for about 180 KB more to download.
set(CMAKE_C_FLAGS_RELEASE "-O1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O1 -DNDEBUG")

set(RUNNER_WEB_DEPS "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "The libraries built for the web")
set(RUNNER_SITE "${CMAKE_BINARY_DIR}/site")

# Debian's header-only libraries, seen through a folder of their own: /usr/include as a
# whole would put the system's C headers in front of emscripten's.
set(system_headers "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${system_headers}")
foreach(dir nlohmann glm CLI fmt)
  if(NOT EXISTS "${system_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${system_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()

add_library(web_libraries INTERFACE)
target_include_directories(web_libraries SYSTEM INTERFACE
    "${CMAKE_SOURCE_DIR}/cmake/web/compat" "${system_headers}" /usr/include/stb /usr/include/utf8cpp
    "${RUNNER_WEB_DEPS}/include/SDL2" "${RUNNER_WEB_DEPS}/include/bullet"
    "${RUNNER_WEB_DEPS}/include/freetype2" "${RUNNER_WEB_DEPS}/include/harfbuzz"
    "${RUNNER_WEB_DEPS}/include/libmd")
target_compile_definitions(web_libraries INTERFACE FMT_HEADER_ONLY=1)
# C++ exceptions are caught (bad documents, bad numbers), as on the desktop.
target_compile_options(web_libraries INTERFACE -fexceptions
    # <coroutine> is emscripten's <experimental/coroutine> (cmake/web/compat).
    -Wno-deprecated-experimental-coroutine
    # A routine hands over to the one it resumes by a tail call (browsers since 2023).
    -mtail-call)
target_link_options(web_libraries INTERFACE -fexceptions -mtail-call)

# The stb implementations that Debian's libstb holds on the desktop.
add_library(web_stb STATIC ${CMAKE_SOURCE_DIR}/cmake/web/stb.c)
target_include_directories(web_stb SYSTEM PRIVATE /usr/include/stb)

runner_layer(engine engine)
# The desktop's bodies that a platform/web folder replaces: libcurl's transport (the
# browser's fetch, engine/net/platform/web) and OpenSSL's MD5 (libmd's,
# engine/core/platform/web).
get_target_property(engine_sources engine SOURCES)
list(REMOVE_ITEM engine_sources ${CMAKE_SOURCE_DIR}/engine/net/curl_transport.cpp
     ${CMAKE_SOURCE_DIR}/engine/core/md5.cpp)
set_target_properties(engine PROPERTIES SOURCES "${engine_sources}")
target_link_libraries(engine PUBLIC web_libraries)
target_compile_definitions(engine PUBLIC RUNNER_ASSET_DIR="/assets"
                                  PRIVATE RUNNER_VERSION="${PROJECT_VERSION}")
runner_layer(framework framework engine)
runner_layer(game game framework)

# What the engine's objects link against.
add_library(web_dep_libraries INTERFACE)
target_link_libraries(web_dep_libraries INTERFACE web_stb
    "${RUNNER_WEB_DEPS}/lib/libSDL2.a" "${RUNNER_WEB_DEPS}/lib/libBulletDynamics.a"
    "${RUNNER_WEB_DEPS}/lib/libBulletCollision.a" "${RUNNER_WEB_DEPS}/lib/libLinearMath.a"
    "${RUNNER_WEB_DEPS}/lib/libharfbuzz.a" "${RUNNER_WEB_DEPS}/lib/libfreetype.a"
    "${RUNNER_WEB_DEPS}/lib/libmd.a")

# The runner command's parts less its desktop loops: the page runs the frames.
file(GLOB app_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp)
list(FILTER app_sources EXCLUDE REGEX "/app/(main|window_run|headless_run|stage_validation)\\.cpp$")
list(APPEND app_sources ${CMAKE_SOURCE_DIR}/app/web/web_main.cpp)
add_executable(runner ${app_sources})
target_link_libraries(runner PRIVATE engine framework game web_dep_libraries)
set(page_glue "${CMAKE_SOURCE_DIR}/engine/core/platform/web/web_page.js")
# The faces of engine/assets/font.h, where the desktop finds them. The colour emoji face
# (11 MB, more than the rest of the page) stays out: emoji draw as missing glyphs.
set(font_files
    /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf)
set(font_options)
foreach(font ${font_files})
  list(APPEND font_options "--preload-file=${font}@${font}")
endforeach()
# A changed asset packs runner.data again.
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
target_link_options(runner PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -lopenal -lidbfs.js
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_runner_state_dump,_runner_frame_stats,_runner_fetch_done"
    "-sEXPORTED_RUNTIME_METHODS=UTF8ToString"
    "--pre-js=${page_glue}"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    ${font_options}
    "--exclude-file=*.py")
set_target_properties(runner PROPERTIES
    SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${RUNNER_SITE}"
    LINK_DEPENDS "${page_glue};${asset_files}")

# The page around the program.
add_custom_target(web_page ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/app/web/page" "${RUNNER_SITE}")

# The browser test's own program (make test-web): the engine's web requests over the
# browser's fetch, checked against the test's loopback server. Not part of the page.
add_executable(web_check EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/web/web_check.cpp)
target_link_libraries(web_check PRIVATE engine web_dep_libraries)
target_link_options(web_check PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -lopenal
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_runner_fetch_done"
    "-sEXPORTED_RUNTIME_METHODS=UTF8ToString")
set_target_properties(web_check PROPERTIES
    SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/web-check")
add_custom_command(TARGET web_check POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/tests/web/web_check.html"
            "${CMAKE_BINARY_DIR}/web-check/index.html")
