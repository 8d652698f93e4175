# Shared build settings for every target of the project.

add_library(runner_options INTERFACE)
target_include_directories(runner_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(runner_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                                -Wnon-virtual-dtor -Wold-style-cast
                                                # the same sums on every machine, for replays
                                                -ffp-contract=off)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Routine frames are returned to their pool by size; gcc passes it by default.
  target_compile_options(runner_options INTERFACE -fsized-deallocation)
endif()
if(RUNNER_WERROR)
  target_compile_options(runner_options INTERFACE -Werror)
endif()
if(RUNNER_FUZZ)
  # Every layer carries the fuzzer's coverage; only the fuzz targets link its main.
  target_compile_options(runner_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                  -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(runner_options INTERFACE -fsanitize=address,undefined)
endif()
if(RUNNER_SANITIZE)
  target_compile_options(runner_options INTERFACE -fsanitize=address,undefined
                                                  -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(runner_options INTERFACE -fsanitize=address,undefined)
endif()

# runner_layer(<target> <folder> [layers below...]): a library of every source under
# <folder>, using the layers below it. Component types register themselves from static
# initialisers, so a layer is an object library: every object file reaches the program
# even when nothing names it.
# Sources under a platform/<name>/ folder (in any folder of a layer, beside the code it
# serves: engine/core/platform/web/) are built only for that platform.
if(EMSCRIPTEN)
  set(RUNNER_PLATFORM web)
else()
  set(RUNNER_PLATFORM desktop)
endif()

function(runner_layer target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  set(platform_sources ${sources})
  list(FILTER sources EXCLUDE REGEX "/platform/[a-z]+/")
  list(FILTER platform_sources INCLUDE REGEX "/platform/${RUNNER_PLATFORM}/")
  list(APPEND sources ${platform_sources})
  if(sources)
    add_library(${target} OBJECT ${sources})
    target_link_libraries(${target} PUBLIC runner_options ${ARGN})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE runner_options ${ARGN})
  endif()
endfunction()

# runner_link_layers(<target>): links every layer into a program.
function(runner_link_layers target)
  target_link_libraries(${target} PRIVATE engine framework game)
  # Exported symbols let logged stack traces name their functions.
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
endfunction()
