# The shared routines that flatten a form's boxes and a list's scroll bars (winkit's classes).
if(WIN32)
  target_sources(zavflv_startup PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pub_model_flat.cpp)
  target_link_libraries(zavflv_startup PUBLIC zavflv_winkit_ui)
  zavflv_test(startup flat
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/flat_win_test.cpp ${CMAKE_SOURCE_DIR}/winkit/tests/infra_test_support.cpp
    LIBS zavflv_startup)
endif()
