# The benchmarks (Google Benchmark, 32-bit), built instead of the tests by the
# "bench" preset; scripts/benchmarks.sh builds and runs them. The plug-in's
# code goes into a shared library of its own, so that the benchmark's
# allocation counter can tell the plug-in's allocations from the host's.
find_package(benchmark REQUIRED)

add_library(ostrel_plugin_code SHARED ${OSTREL_CORE_SOURCES})
target_include_directories(ostrel_plugin_code PUBLIC ${CMAKE_SOURCE_DIR})
ostrel_warnings(ostrel_plugin_code)

add_executable(copy_benchmarks
  ${CMAKE_SOURCE_DIR}/tests/bench/CopyBenchmarks.cpp
  ${CMAKE_SOURCE_DIR}/tests/bench/AllocationCounter.cpp
  ${CMAKE_SOURCE_DIR}/tests/common/CopyRunner.cpp
  ${CMAKE_SOURCE_DIR}/tests/common/CopyShapes.cpp
  ${CMAKE_SOURCE_DIR}/tests/common/LargeOrchestra.cpp)
target_include_directories(copy_benchmarks PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(copy_benchmarks PRIVATE simhost ostrel_plugin_code benchmark::benchmark ${CMAKE_DL_LIBS})
# The library finds the host's module functions (GetModuleHandleA, GetProcAddress) in the program.
set_target_properties(copy_benchmarks PROPERTIES ENABLE_EXPORTS ON)
ostrel_warnings(copy_benchmarks)
