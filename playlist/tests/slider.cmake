# Tests of the slider and the mixer volume control (included by ../slider.cmake).
# The numbers and the mixer module natively with the sanitizers; the controls under Wine.
set(dir ${CMAKE_CURRENT_LIST_DIR})
if(NOT WIN32)
  zavflv_test(playlist slider_math
    SOURCES ${dir}/progress_math_test.cpp ${dir}/module_volume_test.cpp
    LIBS zavflv_slider_core)
  return()
endif()

# The synthetic strips and the bars ImageMagick composes from them, before the Wine tests; after
# them ImageMagick compares the bars the control drew (AE must be 0) and the screenshots become PNG.
set(fixtures ${CMAKE_CURRENT_BINARY_DIR}/slider-fixtures)
set(shots ${CMAKE_CURRENT_BINARY_DIR}/slider-screenshots)
file(MAKE_DIRECTORY ${shots})
add_test(NAME playlist.slider.fixtures COMMAND /usr/bin/python3 ${dir}/make_progress_fixtures.py ${fixtures})
set_tests_properties(playlist.slider.fixtures PROPERTIES FIXTURES_SETUP slider_fixtures)
add_test(NAME playlist.slider.compare
         COMMAND /bin/sh ${dir}/compare_drawn_bars.sh ${fixtures} ${shots})
set_tests_properties(playlist.slider.compare PROPERTIES FIXTURES_CLEANUP slider_fixtures)

set(util ${dir}/slider_test_util.cpp ${CMAKE_SOURCE_DIR}/runtime/controls/tests/test_util.cpp)
set(env ZAVFLV_SLIDER_FIXTURES=${fixtures} ZAVFLV_SLIDER_SHOTS=${shots})
zavflv_test(playlist progress_win
  SOURCES ${dir}/progress_win_test.cpp ${util} $<TARGET_OBJECTS:zavflv_art_resources>
  LIBS zavflv_slider zavflv_startup
  FIXTURES slider_fixtures ENV ${env})
zavflv_test(playlist progress_cursor_win
  SOURCES ${dir}/progress_cursor_win_test.cpp ${util}
  LIBS zavflv_slider
  FIXTURES slider_fixtures ENV ${env} LOCKS cursor)
zavflv_test(playlist volume_control_win
  SOURCES ${dir}/volume_control_win_test.cpp ${util}
  LIBS zavflv_slider)
zavflv_test(playlist volume_mixer_win
  SOURCES ${dir}/volume_mixer_win_test.cpp ${util}
  LIBS zavflv_slider winmm
  LOCKS mixer)
