# Run by CTest (from each test binary's include file, see tunestra_test_suite): lists the
# binary's tests with GoogleTest's own discovery and declares them, without the one property
# that discovery adds on its own: SKIP_REGULAR_EXPRESSION "[  SKIPPED ]". That regular
# expression is matched against the whole output whatever the exit code, so a wrapper test that
# fails and quotes its inner run's output would be counted as skipped, and a run with only
# such failures would pass. A skip is told by the exit code instead (SKIP_RETURN_CODE).
#
# Expects TUNESTRA_TEST_EXECUTABLE, TUNESTRA_TEST_WORKING_DIR, TUNESTRA_TEST_PROPERTIES,
# TUNESTRA_TEST_LIST, TUNESTRA_TEST_FILE (GoogleTest's list), TUNESTRA_TEST_OWN_FILE (ours),
# TUNESTRA_TEST_INCLUDE_FILE (the file that sets these) and TUNESTRA_GTEST_DISCOVERY_SCRIPT.

if(NOT EXISTS "${TUNESTRA_TEST_EXECUTABLE}")
  get_filename_component(_name "${TUNESTRA_TEST_EXECUTABLE}" NAME)
  add_test(${_name}_NOT_BUILT ${_name}_NOT_BUILT)
  return()
endif()

if(NOT EXISTS "${TUNESTRA_TEST_OWN_FILE}"
   OR NOT "${TUNESTRA_TEST_OWN_FILE}" IS_NEWER_THAN "${TUNESTRA_TEST_EXECUTABLE}"
   OR NOT "${TUNESTRA_TEST_OWN_FILE}" IS_NEWER_THAN "${TUNESTRA_TEST_INCLUDE_FILE}"
   OR NOT "${TUNESTRA_TEST_OWN_FILE}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  include("${TUNESTRA_GTEST_DISCOVERY_SCRIPT}")
  gtest_discover_tests_impl(
    TEST_EXECUTABLE "${TUNESTRA_TEST_EXECUTABLE}"
    TEST_EXECUTOR ""
    TEST_WORKING_DIR "${TUNESTRA_TEST_WORKING_DIR}"
    TEST_EXTRA_ARGS ""
    TEST_PROPERTIES "${TUNESTRA_TEST_PROPERTIES}"
    TEST_PREFIX ""
    TEST_SUFFIX ""
    TEST_FILTER ""
    NO_PRETTY_TYPES FALSE
    NO_PRETTY_VALUES FALSE
    TEST_LIST "${TUNESTRA_TEST_LIST}"
    CTEST_FILE "${TUNESTRA_TEST_FILE}"
    # Listing starts a QApplication; a busy machine may take its time.
    TEST_DISCOVERY_TIMEOUT 120
    TEST_XML_OUTPUT_DIR ""
  )
  file(READ "${TUNESTRA_TEST_FILE}" _tests)
  string(REGEX REPLACE "SKIP_REGULAR_EXPRESSION \\[=*\\[[^]]*SKIPPED[^]]*\\]\\]=*\\]" "" _tests "${_tests}")
  if(_tests MATCHES "SKIP_REGULAR_EXPRESSION")
    message(FATAL_ERROR "GoogleTest's discovery in ${TUNESTRA_TEST_FILE} sets a skip pattern "
                        "this script does not know how to drop; see ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  file(WRITE "${TUNESTRA_TEST_OWN_FILE}" "${_tests}")
endif()
include("${TUNESTRA_TEST_OWN_FILE}")
