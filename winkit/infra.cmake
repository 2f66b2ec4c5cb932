# Window infrastructure on top of the thunks: window snapping, the memory and timeout classes, flat
# borders and flat scroll bars. Their rules (snapping, bar geometry, colour blend) are portable and
# tested natively; the classes themselves are tested on real windows under Wine.
add_library(zavflv_winkit_rules STATIC magnetic_rules.cpp cool_geometry.cpp colour_mix.cpp)
target_link_libraries(zavflv_winkit_rules PUBLIC zavflv_options)

zavflv_test(winkit rules
  SOURCES tests/magnetic_rules_test.cpp tests/cool_geometry_test.cpp
  LIBS zavflv_winkit_rules)

if(WIN32)
  add_library(zavflv_winkit_ui STATIC
    magnetic_wnd.cpp
    memory.cpp
    timeout.cpp
    down_load.cpp
    flat_control.cpp
    cool_scbars.cpp)
  target_link_libraries(zavflv_winkit_ui PUBLIC zavflv_winkit zavflv_winkit_rules zavflv_runtime_subclass
                        zavflv_runtime zavflv_options uxtheme comctl32 gdi32 user32)

  zavflv_test(winkit infra
    SOURCES tests/utility_win_test.cpp tests/cool_scbars_win_test.cpp tests/cool_scbars_test_util.cpp
            tests/magnetic_chain_win_test.cpp tests/flat_control_win_test.cpp tests/infra_test_support.cpp
    LIBS zavflv_winkit_ui zavflv_testsupport)
  # Only the tests that move the real pointer, press its buttons or need the focus: these run one
  # at a time, with nothing else showing windows.
  zavflv_test(winkit pointer
    SOURCES tests/magnetic_win_test.cpp tests/flat_control_focus_win_test.cpp tests/cool_scbars_input_win_test.cpp
            tests/cool_scbars_test_util.cpp tests/infra_test_support.cpp
    LIBS zavflv_winkit_ui zavflv_testsupport
    LOCKS cursor)
endif()
