# The plug-in DLL, the stand-in host program and the Windows tests.

# --- Dialog framework --------------------------------------------------------
file(GLOB OSTREL_UI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/framework/ui/*.cpp)

# --- The thread model of the plug-in ----------------------------------------
# The project is configured with the posix thread-model driver, which
# GoogleTest needs (std::mutex). Linked with it, the DLL carries the winpthreads
# library and imports what that needs (GetTickCount64, from Windows Vista on),
# although the plug-in starts no thread. So the DLL and a copy of the core
# library of its own are compiled and linked by the win32 thread-model driver
# of the same GCC, through a launcher that swaps the driver: one CMake project
# has one C++ compiler, and a second build tree for the DLL (ExternalProject
# or a second preset) would configure and build everything twice and make the
# test programs look for the DLL in another tree. The test programs and the
# stand-in host keep the posix driver and the core library above.
set(OSTREL_WIN32_THREAD_MODEL ${CMAKE_SOURCE_DIR}/cmake/win32-thread-model.sh)
function(ostrel_win32_thread_model target)
  set_target_properties(${target} PROPERTIES
    C_COMPILER_LAUNCHER ${OSTREL_WIN32_THREAD_MODEL}
    CXX_COMPILER_LAUNCHER ${OSTREL_WIN32_THREAD_MODEL}
    CXX_LINKER_LAUNCHER ${OSTREL_WIN32_THREAD_MODEL})
endfunction()

add_library(ostrel_core_plugin STATIC ${OSTREL_CORE_SOURCES})
target_include_directories(ostrel_core_plugin PUBLIC ${CMAKE_SOURCE_DIR})
ostrel_warnings(ostrel_core_plugin)
ostrel_win32_thread_model(ostrel_core_plugin)

# --- The plug-in -------------------------------------------------------------
add_library(OstrelCopyPartLayout SHARED
  ${OSTREL_PLUGIN_UI_SOURCES}
  ${OSTREL_UI_SOURCES}
  ${CMAKE_SOURCE_DIR}/resources/OstrelCopyPartLayout.rc
  ${CMAKE_SOURCE_DIR}/plugin/OstrelCopyPartLayout.def)
set_target_properties(OstrelCopyPartLayout PROPERTIES
  PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugin)
target_include_directories(OstrelCopyPartLayout PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(OstrelCopyPartLayout PRIVATE ostrel_core_plugin user32)
ostrel_warnings(OstrelCopyPartLayout)
ostrel_win32_thread_model(OstrelCopyPartLayout)
include(${CMAKE_SOURCE_DIR}/cmake/ProductInfo.cmake)
ostrel_product_info(OstrelCopyPartLayout)
# What the packages are made from: the built plug-in and the target that builds it.
set(OSTREL_PLUGIN_TARGET OstrelCopyPartLayout)
set(OSTREL_PLUGIN_DLL $<TARGET_FILE:OstrelCopyPartLayout>)

# Copies the plug-in next to a program that loads it, on every build: a
# rebuilt DLL must reach the program also when the program itself is unchanged.
function(ostrel_place_plugin_beside target)
  add_custom_target(${target}_plugin ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
      $<TARGET_FILE:OstrelCopyPartLayout> $<TARGET_FILE_DIR:${target}>
    VERBATIM)
  add_dependencies(${target}_plugin OstrelCopyPartLayout)
  add_dependencies(${target} ${target}_plugin)
endfunction()

# A program that is the host: it exports the FX_ functions under their plain names.
function(ostrel_host_program target output_name output_dir)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${output_name}
    SUFFIX ".EXE"
    RUNTIME_OUTPUT_DIRECTORY ${output_dir})
  target_link_libraries(${target} PRIVATE simhost)
  target_link_options(${target} PRIVATE -Wl,--kill-at)
  ostrel_warnings(${target})
  ostrel_place_plugin_beside(${target})
endfunction()

# --- The stand-in host program -----------------------------------------------
# Its window, demonstration and command line, also tested in win_tests.
file(GLOB SIMHOST_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/simhost/app/*.cpp)
list(REMOVE_ITEM SIMHOST_APP_SOURCES ${CMAKE_SOURCE_DIR}/simhost/app/main.cpp)
add_library(simhost_app OBJECT ${SIMHOST_APP_SOURCES})
target_link_libraries(simhost_app PUBLIC simhost)
ostrel_warnings(simhost_app)
add_executable(finale_host ${CMAKE_SOURCE_DIR}/simhost/app/main.cpp)
ostrel_host_program(finale_host FINALE ${CMAKE_BINARY_DIR}/host)
target_link_libraries(finale_host PRIVATE simhost_app ostrel_core)

# --- Windows tests -----------------------------------------------------------
file(GLOB WIN_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(win_test_support OBJECT ${WIN_SUPPORT_SOURCES})
target_include_directories(win_test_support PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(win_test_support PUBLIC GTest::gtest user32)
ostrel_warnings(win_test_support)

set(WIN_TEST_ENV "WINEDEBUG=-all")
# Time limits of at least ten times what each test takes on 2 cores with the
# other tests running beside it: a case of a test program up to 3 s, the long
# lives of the plug-in (Lifecycle) up to 10 s, a script that starts the host
# program up to 3 s. The test preset gives any other test 60 s.
set(WIN_TEST_TIMEOUT 30)
set(WIN_LONG_TEST_TIMEOUT 120)
set(WIN_SCRIPT_TEST_TIMEOUT 60)

# The host as FINALE.EXE: the real DLL against the stand-in host, and the
# non-UI code built for Windows against the same host in-process.
file(GLOB WIN_TEST_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/common/*.cpp
  ${CMAKE_SOURCE_DIR}/tests/win/*.cpp
  ${OSTREL_UI_SOURCES})
add_executable(win_tests ${WIN_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/tests/win/TestDialogs.rc)
ostrel_host_program(win_tests FINALE ${CMAKE_BINARY_DIR}/tests/finale)
target_link_libraries(win_tests PRIVATE simhost_app ostrel_core win_test_support GTest::gtest_main)
# The drags of a dialog's sizing corner move the display's one mouse pointer,
# which the system's sizing loop measures from: they run one at a time.
foreach(group IN ITEMS short long drags)
  set(lock "")
  if(group STREQUAL "long")
    set(filter "Lifecycle.*")
    set(timeout ${WIN_LONG_TEST_TIMEOUT})
  elseif(group STREQUAL "drags")
    set(filter "Drags/*")
    set(timeout ${WIN_TEST_TIMEOUT})
    set(lock RESOURCE_LOCK display_pointer)
  else()
    set(filter "-Lifecycle.*:Drags/*")
    set(timeout ${WIN_TEST_TIMEOUT})
  endif()
  gtest_discover_tests(win_tests
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "win."
    TEST_FILTER "${filter}"
    # Table rows are named by their own names, not by a dump of their bytes.
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${WIN_TEST_ENV}" TIMEOUT ${timeout} ${lock})
endforeach()

# The host under its demo name.
file(GLOB FINDEMO_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/findemo/*.cpp)
add_executable(findemo_tests ${FINDEMO_TEST_SOURCES})
ostrel_host_program(findemo_tests FINDEMO ${CMAKE_BINARY_DIR}/tests/findemo)
target_link_libraries(findemo_tests PRIVATE win_test_support GTest::gtest_main)
gtest_discover_tests(findemo_tests
  DISCOVERY_MODE PRE_TEST
  TEST_PREFIX "findemo."
  DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "${WIN_TEST_ENV}" TIMEOUT ${WIN_TEST_TIMEOUT})

# A program that is not the host and exports nothing: the plug-in finds no host.
file(GLOB NOHOST_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/nohost/*.cpp)
add_executable(nohost_tests ${NOHOST_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/simhost/win/PluginModule.cpp
  ${CMAKE_SOURCE_DIR}/simhost/win/SettingsFolder.cpp)
target_include_directories(nohost_tests PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(nohost_tests PROPERTIES
  OUTPUT_NAME NOHOST SUFFIX ".EXE"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/nohost)
target_link_libraries(nohost_tests PRIVATE win_test_support GTest::gtest_main)
ostrel_warnings(nohost_tests)
ostrel_place_plugin_beside(nohost_tests)
gtest_discover_tests(nohost_tests
  DISCOVERY_MODE PRE_TEST
  TEST_PREFIX "nohost."
  DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "${WIN_TEST_ENV}" TIMEOUT ${WIN_TEST_TIMEOUT})

# The binary contract of the DLL: exports, imports, no static initialisers,
# the dialog template and the version resource.
add_test(NAME dll.binary_contract
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/scripts/check_dll.py
    $<TARGET_FILE:OstrelCopyPartLayout> ${CMAKE_BINARY_DIR}/dll-check ${PROJECT_VERSION}
    ${CMAKE_SOURCE_DIR}/LICENSE)
set_tests_properties(dll.binary_contract PROPERTIES TIMEOUT ${WIN_TEST_TIMEOUT})

# Works the installer's pages as a person would, for release.installer.
add_executable(setup_driver ${CMAKE_SOURCE_DIR}/tests/installer/SetupDriver.cpp)
set_target_properties(setup_driver PROPERTIES
  OUTPUT_NAME SETUPDRIVER SUFFIX ".EXE"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/installer)
target_link_options(setup_driver PRIVATE -municode)
ostrel_warnings(setup_driver)

# --- The release packages: installer and zip ---------------------------------
include(${CMAKE_SOURCE_DIR}/cmake/Packaging.cmake)

# --- The stand-in host program as a person starts it ------------------------
set(OSTREL_DEMO_SAMPLE ${CMAKE_SOURCE_DIR}/samples/three-parts.simdoc)
add_test(NAME host.program_runs_and_names_bad_documents
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/scripts/check_host_program.py
    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:finale_host> ${OSTREL_DEMO_SAMPLE}
    ${CMAKE_BINARY_DIR}/host-check)
add_test(NAME host.demo_runs_end_to_end
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/scripts/check_demo.py
    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:finale_host> ${OSTREL_DEMO_SAMPLE}
    ${CMAKE_BINARY_DIR}/demo-check)
set_tests_properties(host.program_runs_and_names_bad_documents host.demo_runs_end_to_end
  PROPERTIES ENVIRONMENT "${WIN_TEST_ENV}" TIMEOUT ${WIN_SCRIPT_TEST_TIMEOUT})
