# Runs the picture generator again and expects the very bytes the build compiled in, at
# 100, 150 and 200 %.
execute_process(COMMAND ${GENERATOR} --source ${AGAIN} --source-150 ${AGAIN}.150 --source-200 ${AGAIN}.200
                        --version ${VERSION} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the picture generator failed: ${status}")
endif()
foreach(pair "${BUILT}|${AGAIN}" "${BUILT_150}|${AGAIN}.150" "${BUILT_200}|${AGAIN}.200")
  string(REPLACE "|" ";" files "${pair}")
  list(GET files 0 built)
  list(GET files 1 again)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${built} ${again} RESULT_VARIABLE differ)
  file(REMOVE ${again})
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "a second run of the picture generator wrote different pictures than ${built}")
  endif()
endforeach()
