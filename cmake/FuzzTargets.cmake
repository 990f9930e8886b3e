# The libFuzzer target (clang only), built instead of the tests by the "fuzz"
# preset; scripts/fuzz.sh builds and runs it.
add_executable(copy_fuzzer
  ${CMAKE_SOURCE_DIR}/tests/fuzz/CopyFuzzTarget.cpp
  ${CMAKE_SOURCE_DIR}/tests/native/FuzzInput.cpp
  ${CMAKE_SOURCE_DIR}/tests/native/FuzzHost.cpp
  ${CMAKE_SOURCE_DIR}/tests/common/CopyRunner.cpp)
target_include_directories(copy_fuzzer PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(copy_fuzzer PRIVATE simhost ostrel_core)
target_link_options(copy_fuzzer PRIVATE -fsanitize=fuzzer)
ostrel_warnings(copy_fuzzer)
