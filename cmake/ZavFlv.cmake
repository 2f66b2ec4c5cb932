# Build helpers shared by every folder.
include_guard(GLOBAL)

# Everything the program ships lands in one folder: ZavFlv.exe beside Config.xml.
set(ZAVFLV_PROGRAM_DIR ${CMAKE_BINARY_DIR}/program)
file(MAKE_DIRECTORY ${ZAVFLV_PROGRAM_DIR})

# A source compiled inside its target's single unit counts as included, and GCC then warns of every
# class of it that uses the source's own unnamed namespace, as it would in a header.
set(ZAVFLV_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers
    $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
add_library(zavflv_options INTERFACE)
target_compile_options(zavflv_options INTERFACE ${ZAVFLV_WARNINGS})
target_include_directories(zavflv_options INTERFACE ${CMAKE_SOURCE_DIR})
if(WIN32)
  target_compile_definitions(zavflv_options INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                             _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0800)
  target_compile_options(zavflv_options INTERFACE -finput-charset=UTF-8 -fexec-charset=UTF-8)
endif()
if(ZAVFLV_FUZZ)
  target_compile_options(zavflv_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=all)
  target_link_options(zavflv_options INTERFACE -fsanitize=address,undefined)
elseif(ZAVFLV_SANITIZE)
  target_compile_options(zavflv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(zavflv_options INTERFACE -fsanitize=address,undefined)
endif()

# Host-side generators (tools/) are always built by the Linux compiler, also in the cross builds, so
# their output is ready before the Windows targets that embed it. They are the same for every preset:
# one build of them per source tree (beside the shared fixtures), which the presets' builds share
# under a lock, since two presets may build at once.
function(zavflv_host_tools)
  include(ExternalProject)
  set(dir ${CMAKE_SOURCE_DIR}/build/hosttools)
  set(lock flock ${CMAKE_SOURCE_DIR}/build/hosttools.lock)
  ExternalProject_Add(hosttools
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools
    BINARY_DIR ${dir}/build
    INSTALL_DIR ${dir}
    CONFIGURE_COMMAND ${lock} ${CMAKE_COMMAND} -G Ninja -S <SOURCE_DIR> -B <BINARY_DIR>
                      -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DCMAKE_TOOLCHAIN_FILE=
                      -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${dir}/bin
    BUILD_COMMAND ${lock} ${CMAKE_COMMAND} --build <BINARY_DIR>
    BUILD_ALWAYS ON
    # The build step itself writes the tools where their users look, so what depends on a tool is
    # remade in the same build that changed it.
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${dir}/bin/bin2inc ${dir}/bin/skinpack ${dir}/bin/gifmake ${dir}/bin/swfmake
    USES_TERMINAL_BUILD OFF)
  set(ZAVFLV_HOSTTOOLS_DIR ${dir}/bin CACHE INTERNAL "")
endfunction()

# zavflv_embed(<out.inc> <input> <symbol>): a C++ byte array made from a file at build time.
function(zavflv_embed out in symbol)
  add_custom_command(OUTPUT ${out}
    COMMAND ${ZAVFLV_HOSTTOOLS_DIR}/bin2inc ${in} ${out} ${symbol}
    DEPENDS ${in} hosttools
    COMMENT "Embedding ${symbol}")
endfunction()

function(zavflv_wine_harness)
  set(state ${CMAKE_BINARY_DIR}/wine)
  set(ZAVFLV_WINE_STATE ${state} CACHE INTERNAL "")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${state} PARENT_SCOPE)
  add_test(NAME harness.wine.start COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${state} --start)
  set_tests_properties(harness.wine.start PROPERTIES FIXTURES_SETUP wine)
  add_test(NAME harness.wine.stop COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${state} --stop)
  set_tests_properties(harness.wine.stop PROPERTIES FIXTURES_CLEANUP wine)
  # A second screen and prefix, managed by openbox as a user's desktop is (zavflv_test's MANAGED):
  # only the tests that must see a window manager run there.
  set(managed ${CMAKE_BINARY_DIR}/wine-managed)
  file(WRITE ${managed}/window-manager "openbox\n")
  set(ZAVFLV_WINE_MANAGED_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${managed} CACHE INTERNAL "")
  add_test(NAME harness.managed.start COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${managed} --start)
  set_tests_properties(harness.managed.start PROPERTIES FIXTURES_SETUP wine_managed LABELS desktop)
  add_test(NAME harness.managed.stop COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${managed} --stop)
  set_tests_properties(harness.managed.stop PROPERTIES FIXTURES_CLEANUP wine_managed LABELS desktop)
endfunction()

# Every test program parses the same large headers (the test framework, the standard library and,
# in the Windows builds, <windows.h>), which was most of the time of compiling a test: they are
# parsed once per build into one precompiled header that every test program reuses.
function(zavflv_test_pch)
  if(TARGET zavflv_test_pch)
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/test_pch.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "")
  endif()
  add_library(zavflv_test_pch STATIC EXCLUDE_FROM_ALL ${src})
  target_link_libraries(zavflv_test_pch PRIVATE GTest::gmock zavflv_options)
  set(headers <gmock/gmock.h> <gtest/gtest.h> <algorithm> <atomic> <chrono> <cstdint> <cstdio> <cstring>
      <filesystem> <fstream> <functional> <map> <memory> <set> <sstream> <string> <thread> <vector>)
  if(WIN32)
    list(PREPEND headers <windows.h>)
  endif()
  target_precompile_headers(zavflv_test_pch PRIVATE ${headers})
  zavflv_test_code(zavflv_test_pch)
endfunction()

# zavflv_compiled_targets(<out>): every target of the tree that compiles sources (programs and
# libraries), for the steps that adjust them all once the folders are added.
function(zavflv_compiled_targets out)
  set(all "")
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${sub})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        list(APPEND all ${t})
      endif()
    endforeach()
  endwhile()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Product code in the 64-bit build parses <windows.h> (which pulls in every x86 intrinsics header)
# and the same standard headers in every target's unit: they are parsed once per build into one
# precompiled header that every product target reuses (the 90 units: 273 CPU-s with it, 312
# without). Called once every folder is added; targets that already have a precompiled header (the
# tests') keep theirs.
# The 32-bit build is left out: its <windows.h> has no intrinsics to speak of, and loading the
# header cost more than it saved there (measured with the sources compiled apart: the program's
# clean build 725 CPU-s without, 835 with).
function(zavflv_product_pch)
  if(NOT WIN32 OR CMAKE_SIZEOF_VOID_P EQUAL 4)
    return()
  endif()
  set(pch zavflv_product_pch)
  set(src ${CMAKE_BINARY_DIR}/product_pch.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "")
  endif()
  add_library(${pch} STATIC EXCLUDE_FROM_ALL ${src})
  target_link_libraries(${pch} PRIVATE zavflv_options)
  target_precompile_headers(${pch} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/product_pch.h)
  zavflv_compiled_targets(targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" OR t STREQUAL pch)
      continue()
    endif()
    get_target_property(home ${t} SOURCE_DIR)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${home})
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(sources ${t} SOURCES)
    if(rel MATCHES "^\\.\\." OR own OR reuse OR NOT sources MATCHES "\\.cpp(;|$)")
      continue()
    endif()
    # A header precompiled for other code-generation options (-m...) or without our definitions
    # (a helper program that links none of our libraries) is refused by the compiler.
    get_target_property(options ${t} COMPILE_OPTIONS)
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(options MATCHES "(^|;)-m" OR NOT libs MATCHES "zavflv_")
      continue()
    endif()
    target_precompile_headers(${t} REUSE_FROM ${pch})
  endforeach()
endfunction()

# Test code itself (not the product code it tests) is compiled for its own cost, not for speed: it
# runs once. Natively that is -O0 (the optimiser was half the time of compiling a sanitized test,
# and the sanitizers check it no less). The Windows builds use -Og, which compiles no slower there
# but makes objects a quarter of the size: linking the -O0 objects of a hundred test programs cost
# more than compiling them. The precompiled header and its users must agree on it.
function(zavflv_test_code target)
  if(WIN32)
    target_compile_options(${target} PRIVATE -Og)
  else()
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# zavflv_test(<folder> <name> SOURCES ... LIBS ... [FIXTURES ...] [ENV k=v ...] [LOCKS ...] [MANAGED])
# A GoogleTest program whose tests are named "<folder>.<Suite>.<Test>". Under Windows they run in
# the Wine harness. LOCKS names what the tests use of the whole machine (the real "cursor",
# system-wide "hotkeys", the "display" read from or typed on, ...): tests holding the same lock
# never run at the same time. Tests on the real "cursor" or "display" also need the foreground,
# which any other test's window may take: they carry the label "desktop", run apart, one at a time.
# MANAGED: under Windows the tests run on the screen that openbox manages (its own Wine prefix).
# SCREEN <window manager>: on a screen of their own that this window manager manages (its own
# prefix; for what one window manager alone shows); SCREEN dual: two monitors that openbox manages
# (dual-above: the second above the primary); SCREEN fluxbox-top: fluxbox with its panel at the top.
set(ZAVFLV_BATCH_SUITES 24)
function(zavflv_test folder name)
  if(ZAVFLV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "MANAGED" "SCREEN" "SOURCES;LIBS;FIXTURES;ENV;LOCKS;ALONE" ${ARGN})
  set(target ${folder}_${name})
  # 32-bit programs cannot run on the build machines: the i686 build compiles the program, its
  # libraries and tools, and makes a test program only when asked for by name.
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_executable(${target} EXCLUDE_FROM_ALL ${T_SOURCES})
    target_link_libraries(${target} PRIVATE ${T_LIBS} zavflv_testsupport GTest::gmock_main zavflv_options)
    return()
  endif()
  zavflv_test_pch()
  # A test's helper sources (any .cpp not named *_test.cpp) are often listed by several programs:
  # each is compiled once, into an object library of its own, with its own folder as the test folder.
  set(sources "")
  foreach(src IN LISTS T_SOURCES)
    if(src MATCHES "^\\$<" OR src MATCHES "_test\\.cpp$" OR NOT src MATCHES "\\.cpp$")
      list(APPEND sources ${src})
      continue()
    endif()
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    string(MAKE_C_IDENTIFIER "${rel}" key)
    set(util zavflv_testutil_${key})
    if(NOT TARGET ${util})
      add_library(${util} OBJECT EXCLUDE_FROM_ALL ${abs})
      target_link_libraries(${util} PRIVATE ${T_LIBS} GTest::gmock zavflv_options)
      get_filename_component(utildir ${abs} DIRECTORY)
      target_compile_definitions(${util} PRIVATE ZAVFLV_TEST_FOLDER="${utildir}")
      target_precompile_headers(${util} REUSE_FROM zavflv_test_pch)
      zavflv_test_code(${util})
    endif()
    list(APPEND sources $<TARGET_OBJECTS:${util}>)
  endforeach()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${T_LIBS} zavflv_testsupport GTest::gmock_main zavflv_options)
  target_precompile_headers(${target} REUSE_FROM zavflv_test_pch)
  zavflv_test_code(${target})
  if(TARGET zavflv_testsupport_guard)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:zavflv_testsupport_guard>)
  endif()
  target_compile_definitions(${target} PRIVATE ZAVFLV_TEST_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}")
  set(fixtures ${T_FIXTURES})
  set(emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
  if(WIN32 AND T_SCREEN)
    set(state ${CMAKE_BINARY_DIR}/wine-${T_SCREEN})
    if(NOT TEST harness.${T_SCREEN}.start)
      # "dual": two monitors side by side under openbox; "dual-above": the second above the primary;
      # "fluxbox-top": fluxbox with its toolbar along the top of the screen
      if(T_SCREEN STREQUAL "dual")
        file(WRITE ${state}/window-manager "openbox\n")
        file(WRITE ${state}/monitors "2\n")
      elseif(T_SCREEN STREQUAL "dual-above")
        file(WRITE ${state}/window-manager "openbox\n")
        file(WRITE ${state}/monitors "2 above\n")
      elseif(T_SCREEN STREQUAL "fluxbox-top")
        file(WRITE ${state}/window-manager "fluxbox\n")
        file(WRITE ${state}/panel "top\n")
      else()
        file(WRITE ${state}/window-manager "${T_SCREEN}\n")
      endif()
      add_test(NAME harness.${T_SCREEN}.start COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${state} --start)
      set_tests_properties(harness.${T_SCREEN}.start PROPERTIES FIXTURES_SETUP wine_${T_SCREEN} LABELS desktop)
      add_test(NAME harness.${T_SCREEN}.stop COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${state} --stop)
      set_tests_properties(harness.${T_SCREEN}.stop PROPERTIES FIXTURES_CLEANUP wine_${T_SCREEN} LABELS desktop)
    endif()
    list(APPEND fixtures wine_${T_SCREEN})
    set(emulator ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${state})
  elseif(WIN32 AND T_MANAGED)
    list(APPEND fixtures wine_managed)
    set(emulator ${ZAVFLV_WINE_MANAGED_EMULATOR})
  elseif(WIN32)
    list(APPEND fixtures wine)
  endif()
  # A test never waits for a click: a dialog no test answered aborts the test (testsupport).
  list(APPEND T_ENV ZAVFLV_UNATTENDED=1)
  # The cases a run selects run together in one process (cmake/test-batch.sh): under Wine, where
  # starting a program costs as much as a dozen small tests, all of a program's, or of each of its
  # suites when it has more than ZAVFLV_BATCH_SUITES cases (so that a batch stays short); natively,
  # where a start costs the sanitizers' setup (0.3-0.5 CPU-s), all of a program's. The cases of one
  # batch hold one lock, so that the first runs all while the others wait for their verdicts. ALONE
  # names (gtest patterns) the cases that need a process of their own: say why beside them.
  string(JOIN ":" alone ${T_ALONE})
  if(WIN32)
    set(suites ${ZAVFLV_BATCH_SUITES})
  else()
    set(suites 1000000)
  endif()
  # a list, so that no empty runner is left as an argument natively
  set(runner ${CMAKE_SOURCE_DIR}/cmake/test-batch.sh ${CMAKE_BINARY_DIR}/test-batches
             ${CMAKE_CURRENT_BINARY_DIR}/${target} ${suites} :${alone} -- ${emulator})
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${runner}")
  gtest_discover_tests(${target}
    TEST_PREFIX "${folder}."
    TEST_LIST ${target}_TESTS
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 300)
  # gtest_discover_tests splits list values given as PROPERTIES (two fixtures, two variables) into
  # separate arguments, so the properties are set by a file CTest reads after the discovered tests.
  set(props "")
  if(fixtures)
    string(APPEND props " FIXTURES_REQUIRED [==[${fixtures}]==]")
  endif()
  if(T_ENV)
    string(APPEND props " ENVIRONMENT [==[${T_ENV}]==]")
  endif()
  if("cursor" IN_LIST T_LOCKS OR "display" IN_LIST T_LOCKS)
    string(APPEND props " LABELS desktop")
  endif()
  set(props_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  set(locks ${T_LOCKS} ${target})
  string(APPEND props " RESOURCE_LOCK [==[${locks}]==]")
  set(text "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES${props})\n")
  string(JOIN ";" own_locks ${T_LOCKS} "")
  # a program of many cases: a batch (and a lock) per suite
  string(APPEND text "  list(LENGTH ${target}_TESTS n)
  if(n GREATER ${suites})
    foreach(t IN LISTS ${target}_TESTS)
      string(REGEX REPLACE [==[^${folder}\\.([^.]*)\\..*]==] [==[\\1]==] suite \"\${t}\")
      set_tests_properties(\"\${t}\" PROPERTIES RESOURCE_LOCK \"${own_locks}${target}.\${suite}\")
    endforeach()
  endif()
")
  # A listing that printed nothing (a program that died before main under a Wine harness being
  # stopped) would leave the program without tests and the run green: it counts as a failure.
  string(APPEND text "else()\n  add_test([==[${folder}.${target}.listing]==] /bin/sh -c \"echo '${target} listed no tests'; exit 1\")\n")
  file(WRITE ${props_file} "${text}endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props_file})
endfunction()

# zavflv_fuzz_target(<name> SOURCES ... LIBS ...): a libFuzzer program, only in the fuzz preset.
function(zavflv_fuzz_target name)
  if(NOT ZAVFLV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${F_SOURCES})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS} zavflv_options)
endfunction()

# A folder's tests and, in the Windows builds, its benchmarks; a fuzz build makes neither.
function(zavflv_tests_and_benchmarks)
  if(ZAVFLV_FUZZ)
    return()
  endif()
  add_subdirectory(tests)
  if(WIN32)
    add_subdirectory(bench)
  endif()
endfunction()

# What a plain `cmake --build` makes: benchmark programs (any target made in or from a bench/
# folder) only in the bench preset, since bench.sh builds the ones it runs by name; and the i686
# build, which runs no test, only what ships: the program.
function(zavflv_trim_default_build)
  set(i686 OFF)
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(i686 ON)
  endif()
  zavflv_compiled_targets(targets)
  foreach(t IN LISTS targets)
    set(drop OFF)
    if(i686)
      if(NOT t STREQUAL "ZavFlv")
        set(drop ON)
      endif()
    elseif(NOT ZAVFLV_BENCH)
      get_target_property(sources ${t} SOURCES)
      get_target_property(home ${t} SOURCE_DIR)
      foreach(s IN LISTS sources home)
        # judged inside the tree only, wherever the tree itself lies
        if(IS_ABSOLUTE "${s}")
          file(RELATIVE_PATH s ${CMAKE_SOURCE_DIR} ${s})
        endif()
        if(s MATCHES "(^|/)bench(/|$)")
          set(drop ON)
          break()
        endif()
      endforeach()
    endif()
    if(drop)
      set_target_properties(${t} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
  endforeach()
endfunction()
