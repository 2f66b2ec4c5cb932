# The fake video sites (fake_sites.py) for the tests that need them: started once per test run by
# the fixture "fake_sites"; their port is FAKE_SITES in <build>/fake-sites/ports.env.
set(ZAVFLV_FAKE_SITES_DIR ${CMAKE_BINARY_DIR}/fake-sites)
if(NOT ZAVFLV_FUZZ)
  add_test(NAME testsupport.fake_sites.start
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/fake_sites.py start ${ZAVFLV_FAKE_SITES_DIR})
  set_tests_properties(testsupport.fake_sites.start PROPERTIES FIXTURES_SETUP fake_sites TIMEOUT 60)
  add_test(NAME testsupport.fake_sites.stop
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/fake_sites.py stop ${ZAVFLV_FAKE_SITES_DIR})
  set_tests_properties(testsupport.fake_sites.stop PROPERTIES FIXTURES_CLEANUP fake_sites)
endif()
