# Fixtures that outside tools make the same for every build of this tree are made once into a folder
# of the tree that its build folders share (fixture_stamp.py); each build reaches them through a link.
set(ZAVFLV_FIXTURES_DIR ${CMAKE_SOURCE_DIR}/build/fixtures CACHE PATH
    "Folder of the test fixtures that this source tree's build folders share")

# zavflv_fixtures(<test> <setup name> <link in the build> [FROM <files the maker reads>...]
#                 [TOOLS <programs it runs>...] COMMAND <maker> <args>..., "{}" being the folder to fill)
function(zavflv_fixtures test setup link)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "FROM;TOOLS;COMMAND")
  set(args)
  foreach(file IN LISTS arg_FROM)
    list(APPEND args --from ${file})
  endforeach()
  foreach(tool IN LISTS arg_TOOLS)
    list(APPEND args --tool ${tool})
  endforeach()
  add_test(NAME ${test}
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/testsupport/fixture_stamp.py ${ZAVFLV_FIXTURES_DIR}/${test}
                   --link ${link} ${args} -- ${arg_COMMAND})
  set_tests_properties(${test} PROPERTIES FIXTURES_SETUP ${setup})
endfunction()
