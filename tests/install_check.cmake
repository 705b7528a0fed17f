# Installs the build into a scratch prefix and checks that both plug-ins land
# in <prefix>/lib/vst, where Linux hosts look for them, and the sample engine
# in <prefix>/lib, and the LV2 bundles in <prefix>/lib/lv2.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(plugin zorvek.so lumbra.so)
  if(NOT EXISTS "${PREFIX}/lib/vst/${plugin}")
    message(FATAL_ERROR "${plugin} is not in ${PREFIX}/lib/vst")
  endif()
endforeach()
# the LV2 bundles, whole, in <prefix>/lib/lv2
foreach(file zorvek.lv2/manifest.ttl zorvek.lv2/zorvek.ttl zorvek.lv2/presets.ttl zorvek.lv2/zorvek_dsp.so zorvek.lv2/zorvek_ui.so
             lumbra.lv2/manifest.ttl lumbra.lv2/lumbra.ttl lumbra.lv2/lumbra_dsp.so lumbra.lv2/lumbra_ui.so)
  if(NOT EXISTS "${PREFIX}/lib/lv2/${file}")
    message(FATAL_ERROR "${file} is not in ${PREFIX}/lib/lv2")
  endif()
endforeach()
# the sample engine and its twin, outside the folder that hosts scan
foreach(engine PTEngine.so PTEngine_Copy.so)
  if(NOT EXISTS "${PREFIX}/lib/${engine}")
    message(FATAL_ERROR "${engine} is not in ${PREFIX}/lib")
  endif()
  if(EXISTS "${PREFIX}/lib/vst/${engine}")
    message(FATAL_ERROR "${engine} is in the plug-in folder ${PREFIX}/lib/vst")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
