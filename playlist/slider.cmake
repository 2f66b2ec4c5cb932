# The slider (Progress), the mixer module (ModuleVolume) and the mixer volume control.
#   progress_math   the slider's numbers: thumb place, value from x, strip cuts, bands, thumb state
#   module_volume   the program's one mixer over a device interface (winmm in the program)
# Both are portable and tested natively; the controls are Windows code tested under Wine.
add_library(zavflv_slider_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/progress_math.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_volume.cpp)
target_link_libraries(zavflv_slider_core PUBLIC zavflv_runtime_core zavflv_options)
if(WIN32)
  target_sources(zavflv_slider_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/module_volume_winmm.cpp)
  target_link_libraries(zavflv_slider_core PUBLIC winmm)
  # The controls; the picture helpers come from startup/.
  add_library(zavflv_slider STATIC
    ${CMAKE_CURRENT_LIST_DIR}/progress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/volume_control.cpp)
  target_link_libraries(zavflv_slider PUBLIC zavflv_slider_core zavflv_imgblt zavflv_runtime zavflv_options)
else()
  target_sources(zavflv_slider_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/module_volume_none.cpp)
endif()

if(NOT ZAVFLV_FUZZ)
  include(${CMAKE_CURRENT_LIST_DIR}/tests/slider.cmake)
endif()
