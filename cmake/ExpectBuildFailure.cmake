# cmake -DBUILD_DIR=... -DTARGET=... -DEXPECT=regex -P ExpectBuildFailure.cmake
# Builds TARGET, which must fail, with output matching EXPECT: proves that the build
# itself refuses an include that runs the wrong way.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} built, but its include runs the wrong way and must not compile")
endif()
if(NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "${TARGET} failed for another reason than the expected one (${EXPECT}):\n${output}")
endif()
message(STATUS "${TARGET} refused as expected")
