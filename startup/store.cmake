# Configuration store, list store, registry access and the shared routines (zavflv_startup).
# The text rules build everywhere and are tested natively; the rest is Windows code.
add_library(zavflv_startup STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pub_model_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xml_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/code_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ini_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maker_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_state.cpp)
target_link_libraries(zavflv_startup PUBLIC zavflv_runtime_core zavflv_options)
if(WIN32)
  target_sources(zavflv_startup PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/code_pages_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fileio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ini_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pub_model_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pub_model_windows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pub_model_tray.cpp
    ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/flv_association.cpp
    ${CMAKE_CURRENT_LIST_DIR}/maker_server_win.cpp)
  target_link_libraries(zavflv_startup PUBLIC zavflv_runtime shell32 comctl32 advapi32 user32)
else()
  target_sources(zavflv_startup PRIVATE ${CMAKE_CURRENT_LIST_DIR}/code_pages_portable.cpp)
endif()

# Config.xml as users' editors save it, made by Python's codecs; Python's reader is the oracle of
# what the stores write (the tests write beside the build, where Wine and Linux both reach).
if(NOT ZAVFLV_FUZZ)
  set(config_encodings ${CMAKE_BINARY_DIR}/config-encodings)
  zavflv_fixtures(startup.config.encodings config_encodings ${config_encodings}
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/tests/config_encodings.py make {})
  set(config_encodings_env ZAVFLV_XML_FIXTURES=${config_encodings}
      ZAVFLV_XML_ORACLE=${CMAKE_CURRENT_LIST_DIR}/tests/config_encodings.py
      ZAVFLV_XML_WORK=${CMAKE_CURRENT_BINARY_DIR}/config-encodings-work)
endif()
zavflv_test(startup text
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/text_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/ini_lines_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/maker_server_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/media_state_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/xml_text_test.cpp
  LIBS zavflv_startup
  FIXTURES config_encodings
  ENV ${config_encodings_env})
if(WIN32)
  enable_language(RC)
  zavflv_test(startup stores
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/xml_store_win_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/ini_store_win_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/registry_win_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/temp_folder.cpp
    LIBS zavflv_startup
    FIXTURES config_encodings
    ENV ${config_encodings_env})
  zavflv_test(startup shared
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/shared_win_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/temp_folder.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/test_resources.rc
    LIBS zavflv_startup)
endif()
zavflv_fuzz_target(startup_ini SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ini_fuzz.cpp LIBS zavflv_startup)
zavflv_fuzz_target(startup_xml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/xml_fuzz.cpp LIBS zavflv_startup)

if(NOT WIN32 AND NOT ZAVFLV_FUZZ)
  # Speed against libxml2 (the parser under Wine's MSXML): a program run by ./bench.sh.
  find_package(LibXml2 REQUIRED)
  add_executable(startup_xml_bench ${CMAKE_CURRENT_LIST_DIR}/bench/xml_bench.cpp)
  target_link_libraries(startup_xml_bench PRIVATE zavflv_startup LibXml2::LibXml2 zavflv_options)
endif()
