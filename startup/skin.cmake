# Skin file and skin loading, the skin layout table's fill and the picture helpers.
# The carrier scheme and the layout rules are portable (tested natively); the rest is Windows code.
target_sources(zavflv_startup PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/skin_carrier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skin_layout_fill.cpp)
if(WIN32)
  # The picture helpers on their own, for the controls that cut and draw skin pictures.
  add_library(zavflv_imgblt STATIC ${CMAKE_CURRENT_LIST_DIR}/img_blt.cpp)
  target_link_libraries(zavflv_imgblt PUBLIC zavflv_runtime_controls zavflv_options gdi32)
  target_sources(zavflv_startup PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/sub_skin_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sub_load_skin.cpp)
  target_link_libraries(zavflv_startup PUBLIC zavflv_imgblt)
endif()

if(ZAVFLV_FUZZ)
  zavflv_fuzz_target(startup_skin SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/skin_fuzz.cpp LIBS zavflv_startup)
  return()
endif()

zavflv_test(startup skin_rules
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/skin_rules_test.cpp
  LIBS zavflv_startup
  ENV ZAVFLV_ART_DIR=${ZAVFLV_ART_DIR})
add_dependencies(startup_skin_rules zavflv_art)

if(WIN32)
  # Fixtures made by ImageMagick from the built art: crops of the rendered sheet, transparent draws.
  set(skin_fixtures ${CMAKE_CURRENT_BINARY_DIR}/skin-fixtures)
  add_test(NAME startup.skin.fixtures
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/tests/make_skin_fixtures.py ${ZAVFLV_ART_DIR} ${skin_fixtures})
  set_tests_properties(startup.skin.fixtures PROPERTIES FIXTURES_SETUP skin_fixtures)
  zavflv_test(startup skin_win
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/skin_win_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/temp_folder.cpp
            $<TARGET_OBJECTS:zavflv_art_resources>
    LIBS zavflv_startup windowscodecs ole32 uuid
    FIXTURES skin_fixtures
    ENV ZAVFLV_ART_DIR=${ZAVFLV_ART_DIR} ZAVFLV_SKIN_FIXTURES=${skin_fixtures})
else()
  # The authored resources against outside tools (ImageMagick, file, giflib, zlib).
  add_test(NAME startup.art.oracles
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/tests/check_art.py ${ZAVFLV_HOSTTOOLS_DIR}
                   ${ZAVFLV_ART_DIR} ${CMAKE_SOURCE_DIR}/resources/skin/vista.xml)
  find_library(GIFLIB gif REQUIRED)
  find_package(ZLIB REQUIRED)
  zavflv_test(startup art
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/art_test.cpp
    LIBS ${GIFLIB} ZLIB::ZLIB
    ENV ZAVFLV_ART_DIR=${ZAVFLV_ART_DIR})
  add_dependencies(startup_art zavflv_art)
endif()
