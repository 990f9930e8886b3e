# Native test program (32-bit, or 64-bit with OSTREL_NATIVE_BITS=64): the
# non-UI code and the stand-in host's model in one process, under
# AddressSanitizer and UndefinedBehaviorSanitizer.

file(GLOB NATIVE_TEST_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/common/*.cpp
  ${CMAKE_SOURCE_DIR}/tests/native/*.cpp)
if(OSTREL_NATIVE_BITS STREQUAL "64")
  set(OSTREL_NATIVE_TEST_PREFIX "native64.")
else()
  set(OSTREL_NATIVE_TEST_PREFIX "native.")
endif()
add_executable(native_tests ${NATIVE_TEST_SOURCES})
target_link_libraries(native_tests PRIVATE simhost ostrel_core GTest::gtest_main)
ostrel_warnings(native_tests)

set(OSTREL_SANITIZER_ENV
  "ASAN_OPTIONS=abort_on_error=1:halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
gtest_discover_tests(native_tests
  DISCOVERY_MODE PRE_TEST
  TEST_PREFIX "${OSTREL_NATIVE_TEST_PREFIX}"
  PROPERTIES ENVIRONMENT "${OSTREL_SANITIZER_ENV}")

# Every text the user reads comes from the one table, and the table lists them.
add_test(NAME texts.one_table
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/scripts/check_texts.py ${CMAKE_SOURCE_DIR})

# Includes run one way, from the shell down to the host bridge, with no
# circle among the classes of a folder.
add_test(NAME structure.includes_one_way
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/scripts/check_includes.py ${CMAKE_SOURCE_DIR})
