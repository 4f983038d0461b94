# The game's folders as layers the build enforces.
#
#   app                        entry, frame loop, scene, passes, input, game flow
#   render physics view        GPU resources, rigid-body world, camera and overlay,
#   audio net platform         sound, the network, the window seam with its recordings
#   base                       the game's facts, the fatal exit, the bounding box
#
# Each folder is a library linked downward only. A library's include path is a tree of
# links in the build directory that holds its own tier and the tiers below, nothing
# else: an include that runs upward names a file that is not there and does not
# compile. Each folder's GL-free rules are a library of their own, compiled with the
# GL, GLFW and X11 headers replaced by stand-ins that stop the build (tests/layering/gl-free),
# so that a rule that starts to draw, directly or through a header, fails at once.
# The layering tests (tests/CMakeLists.txt) build probes that must fail each way.

set(TM_LAYER_TREES ${CMAKE_BINARY_DIR}/layers)
set(TM_GL_FREE_INCLUDES ${PROJECT_SOURCE_DIR}/tests/layering/gl-free)

# The include tree of `tier`: links to the given source folders.
function(tm_layer_tree tier)
  file(MAKE_DIRECTORY ${TM_LAYER_TREES}/${tier})
  foreach(folder IN LISTS ARGN)
    if(NOT IS_SYMLINK ${TM_LAYER_TREES}/${tier}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${TM_LAYER_TREES}/${tier}/${folder} SYMBOLIC)
    endif()
  endforeach()
endfunction()

tm_layer_tree(base base)
tm_layer_tree(middle base render physics view audio net platform)
tm_layer_tree(app base render physics view audio net platform app)

# tm_library(NAME TIER [GL_FREE] SOURCES files... [LINKS libraries...])
# A static library that sees TIER's include tree and links LINKS publicly. GL_FREE
# puts the stand-in headers ahead of the system's on its own include path.
function(tm_library name tier)
  cmake_parse_arguments(arg "GL_FREE" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${TM_LAYER_TREES}/${tier})
  if(arg_GL_FREE)
    target_include_directories(${name} BEFORE PRIVATE ${TM_GL_FREE_INCLUDES})
  endif()
  target_link_libraries(${name} PUBLIC teblin_defaults ${arg_LINKS})
endfunction()

# tm_layering_probe(NAME TIER SOURCE EXPECT [GL_FREE])
# A test that builds SOURCE as code of TIER and passes only when the build fails with
# output matching EXPECT. The probe is never part of a normal build.
function(tm_layering_probe name tier source expect)
  cmake_parse_arguments(arg "GL_FREE" "" "" ${ARGN})
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_include_directories(${name} PRIVATE ${TM_LAYER_TREES}/${tier})
  if(arg_GL_FREE)
    target_include_directories(${name} BEFORE PRIVATE ${TM_GL_FREE_INCLUDES})
  endif()
  target_link_libraries(${name} PRIVATE teblin_defaults)
  add_test(NAME Layering.${name}
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DTARGET=${name} "-DEXPECT=${expect}"
      -P ${PROJECT_SOURCE_DIR}/cmake/ExpectBuildFailure.cmake)
  set_tests_properties(Layering.${name} PROPERTIES LABELS unit)
endfunction()
