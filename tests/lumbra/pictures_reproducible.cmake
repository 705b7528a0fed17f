# Draws the bridge editor's pictures once more, at 100, 150 and 200 %, and compares the result with
# the source the build compiled.
execute_process(COMMAND ${GENERATOR} --source ${SCRATCH} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the picture generator failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILT} ${SCRATCH} RESULT_VARIABLE differ)
file(REMOVE ${SCRATCH})
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "a second run drew different pictures")
endif()
