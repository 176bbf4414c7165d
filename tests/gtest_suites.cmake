# Registers one CTest entry per GoogleTest suite of a test binary: each suite
# runs in a process of its own (its tests share it), which spares a sanitized
# process start per test. Run after each link of the binary:
#   cmake -D TEST_EXECUTABLE=<binary> -D TEST_FILE=<out.cmake> -D TEST_TIMEOUT=<s> -P gtest_suites.cmake
# CTest reads TEST_FILE through the folder's TEST_INCLUDE_FILES.
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${errors}")
endif()

set(script "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends with a dot, before any
  # comment (typed and value-parameterized suites carry one).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES TIMEOUT ${TEST_TIMEOUT})\n")
  endif()
endforeach()
if(script STREQUAL "")
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite")
endif()
file(WRITE "${TEST_FILE}.new" "${script}")
file(RENAME "${TEST_FILE}.new" "${TEST_FILE}")
