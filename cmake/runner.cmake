# Shared build settings for every target of the project.

add_library(runner_options INTERFACE)
target_include_directories(runner_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(runner_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                                -Wnon-virtual-dtor -Wold-style-cast)
if(RUNNER_WERROR)
  target_compile_options(runner_options INTERFACE -Werror)
endif()
if(RUNNER_SANITIZE)
  target_compile_options(runner_options INTERFACE -fsanitize=address,undefined
                                                  -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(runner_options INTERFACE -fsanitize=address,undefined)
endif()

# runner_layer(<target> <folder>): a static library of every source under <folder>.
function(runner_layer target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC runner_options)
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE runner_options)
  endif()
endfunction()

# Component types register themselves from static initialisers, so the layers are
# linked whole: an object file that nobody names must not be dropped.
function(runner_link_layers target)
  foreach(layer engine framework game)
    get_target_property(kind ${layer} TYPE)
    if(kind STREQUAL "STATIC_LIBRARY")
      target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
    else()
      target_link_libraries(${target} PRIVATE ${layer})
    endif()
  endforeach()
endfunction()
