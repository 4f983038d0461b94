# cmake -DPROGRAM=... -P CheckNoGlLinked.cmake
# Fails when PROGRAM loads a GL, GLEW, GLFW or X11 library, directly or through another.
execute_process(COMMAND ldd ${PROGRAM} RESULT_VARIABLE result OUTPUT_VARIABLE libraries ERROR_VARIABLE libraries)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed:\n${libraries}")
endif()
if(libraries MATCHES "(libGL|libGLX|libOpenGL|libGLEW|libglfw|libX11)[^ ]*")
  message(FATAL_ERROR "${PROGRAM} loads ${CMAKE_MATCH_0}:\n${libraries}")
endif()
message(STATUS "${PROGRAM} loads no GL, GLFW or X11 library")
