# The release packages, made by CPack from the install rules below, in a fixed
# place of the build folder:
#   release/OstrelCopyPartLayout-<version>-setup.exe   the installer (NSIS)
#   release/OstrelCopyPartLayout-<version>-win32.zip   the zip, in a folder of the same name
# Both carry the plug-in stripped, under its host name (.fxt); the build folder
# keeps the unstripped DLL beside it (plugin/) for inspection.
#
# Takes the plug-in from OSTREL_PLUGIN_DLL (its path) and OSTREL_PLUGIN_TARGET
# (the target that builds it), and the publisher from cmake/ProductInfo.cmake.

# A build for release (-DOSTREL_RELEASE=ON) needs this version's entry in
# CHANGELOG.md dated, "1.3.0 (2027-01-15)": the packages ship the changelog.
# Other builds make the same packages for the tests, dated or not.
option(OSTREL_RELEASE "Build the packages for release: CHANGELOG.md dates this version" OFF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
string(REPLACE "." "\\." OSTREL_VERSION_PATTERN ${PROJECT_VERSION})
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md OSTREL_CHANGELOG_HEADING
  REGEX "^${OSTREL_VERSION_PATTERN} \\(" LIMIT_COUNT 1)
if(OSTREL_CHANGELOG_HEADING MATCHES "^[0-9.]+ \\(([0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9])\\)$")
  set(OSTREL_RELEASE_DATE ${CMAKE_MATCH_1})
elseif(OSTREL_RELEASE)
  message(FATAL_ERROR "A release build needs the entry of ${PROJECT_VERSION} in CHANGELOG.md "
    "dated as \"${PROJECT_VERSION} (YYYY-MM-DD)\"; it reads \"${OSTREL_CHANGELOG_HEADING}\".")
else()
  message(STATUS "Packages ${PROJECT_VERSION} for tests only: CHANGELOG.md does not date "
    "${PROJECT_VERSION} yet (a release build, -DOSTREL_RELEASE=ON, needs the date)")
endif()

set(OSTREL_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
set(OSTREL_RELEASE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
set(OSTREL_RELEASE_ZIP ${OSTREL_RELEASE_DIR}/${OSTREL_RELEASE_NAME}-win32.zip)
set(OSTREL_RELEASE_SETUP ${OSTREL_RELEASE_DIR}/${OSTREL_RELEASE_NAME}-setup.exe)
set(OSTREL_PLUGIN_FXT ${CMAKE_BINARY_DIR}/plugin/${PROJECT_NAME}.fxt)
set(OSTREL_RELEASE_TEXT_DIR ${OSTREL_RELEASE_DIR}/text)

# The plug-in as users get it: without debug information and symbol table.
add_custom_command(
  OUTPUT ${OSTREL_PLUGIN_FXT}
  COMMAND ${CMAKE_STRIP} --strip-all -o ${OSTREL_PLUGIN_FXT} ${OSTREL_PLUGIN_DLL}
  DEPENDS ${OSTREL_PLUGIN_TARGET} ${OSTREL_PLUGIN_DLL}
  COMMENT "Stripping the plug-in into ${PROJECT_NAME}.fxt"
  VERBATIM)

# Text files with Windows line ends, under the names users see.
set(OSTREL_RELEASE_TEXTS
  docs/user-guide.md UserGuide.txt
  LICENSE LICENSE.txt
  CHANGELOG.md CHANGELOG.txt
  THIRD-PARTY-NOTICES.txt THIRD-PARTY-NOTICES.txt)
set(OSTREL_RELEASE_TEXT_FILES "")
while(OSTREL_RELEASE_TEXTS)
  list(POP_FRONT OSTREL_RELEASE_TEXTS source name)
  add_custom_command(
    OUTPUT ${OSTREL_RELEASE_TEXT_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/${source}
      -DOUT=${OSTREL_RELEASE_TEXT_DIR}/${name} -P ${CMAKE_SOURCE_DIR}/cmake/WindowsText.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/${source} ${CMAKE_SOURCE_DIR}/cmake/WindowsText.cmake
    VERBATIM)
  list(APPEND OSTREL_RELEASE_TEXT_FILES ${OSTREL_RELEASE_TEXT_DIR}/${name})
endwhile()

# The zip holds both; the installer puts the plug-in into the Plug-ins
# folders and the texts beside its uninstaller.
install(FILES ${OSTREL_PLUGIN_FXT} DESTINATION . COMPONENT plugin)
install(FILES ${OSTREL_RELEASE_TEXT_FILES} DESTINATION . COMPONENT documents)

# CPack builds the target "preinstall" before it installs; that target must
# not build "all" again, which holds the packages themselves.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR ${OSTREL_PUBLISHER})
set(CPACK_OSTREL_COPYRIGHT ${OSTREL_COPYRIGHT})
set(CPACK_OSTREL_HELP_LINK "${OSTREL_PROJECT_ADDRESS}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${OSTREL_RELEASE_DIR})
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${PROJECT_NAME})
# Per generator: the file name and what goes in.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/PackagingPerGenerator.cmake)
# The installer's script is our own template (cmake/nsis/NSIS.template.in).
set(CPACK_MODULE_PATH ${CMAKE_SOURCE_DIR}/cmake/nsis)
set(CPACK_NSIS_PACKAGE_NAME "Ostrel Copy Part Layout")
set(CPACK_NSIS_DISPLAY_NAME "Ostrel Copy Part Layout")
# Beside other plug-ins in a shared folder: a name that says whose it is.
set(CPACK_NSIS_UNINSTALL_NAME "Uninstall ${PROJECT_NAME}")
# Deflate keeps the installer's code under the zlib licence alone.
set(CPACK_NSIS_COMPRESSOR zlib)
# The licence page shows the licence as users get it in the zip. CPack wants
# that file when it is configured, before any build of a fresh build folder:
# it is written now as well, and the rule above keeps it up to date.
set(CPACK_RESOURCE_FILE_LICENSE ${OSTREL_RELEASE_TEXT_DIR}/LICENSE.txt)
if(NOT EXISTS ${CPACK_RESOURCE_FILE_LICENSE})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/LICENSE -DOUT=${CPACK_RESOURCE_FILE_LICENSE}
      -P ${CMAKE_SOURCE_DIR}/cmake/WindowsText.cmake
    COMMAND_ERROR_IS_FATAL ANY)
endif()
include(CPack)

set(OSTREL_NSIS_SOURCES
  ${CMAKE_SOURCE_DIR}/cmake/nsis/NSIS.template.in
  ${CMAKE_SOURCE_DIR}/cmake/PackagingPerGenerator.cmake)
# For the installer check, the same installer with a project address set
# (one that can belong to no one), from the script CPack wrote.
set(OSTREL_SETUP_WITH_ADDRESS ${CMAKE_BINARY_DIR}/tests/installer/setup-with-address.exe)
set(OSTREL_TEST_ADDRESS "https://ostrel.invalid/copy-part-layout")
add_custom_command(
  OUTPUT ${OSTREL_RELEASE_ZIP} ${OSTREL_RELEASE_SETUP} ${OSTREL_SETUP_WITH_ADDRESS}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${OSTREL_RELEASE_DIR}/_CPack_Packages
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -B ${OSTREL_RELEASE_DIR}
  COMMAND makensis -V1 -DHELP_LINK=${OSTREL_TEST_ADDRESS} -DOUT_FILE=${OSTREL_SETUP_WITH_ADDRESS}
    ${OSTREL_RELEASE_DIR}/_CPack_Packages/win32/NSIS/project.nsi
  DEPENDS ${OSTREL_PLUGIN_FXT} ${OSTREL_RELEASE_TEXT_FILES} ${OSTREL_NSIS_SOURCES}
  COMMENT "Packing ${OSTREL_RELEASE_NAME}-setup.exe and ${OSTREL_RELEASE_NAME}-win32.zip"
  VERBATIM)
add_custom_target(release_package ALL DEPENDS ${OSTREL_RELEASE_ZIP} ${OSTREL_RELEASE_SETUP})

# The zip as a user receives it, and the guide against the texts the plug-in shows.
add_test(NAME release.package_contents
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/scripts/check_release.py
    ${OSTREL_RELEASE_ZIP} ${OSTREL_PLUGIN_FXT} ${OSTREL_PLUGIN_DLL} ${CMAKE_SOURCE_DIR}
    $<BOOL:${OSTREL_RELEASE}>)
# The Setup of version 1.1.0, kept as a fixture: the installer check runs it
# over this version's installation, as users may. It carries a stand-in for
# its plug-in.
set(OSTREL_SETUP_110 ${CMAKE_BINARY_DIR}/tests/installer/OstrelCopyPartLayout-1.1.0-setup.exe)
set(OSTREL_SETUP_110_PAYLOAD ${CMAKE_BINARY_DIR}/tests/installer/plug-in-1.1.0.fxt)
file(WRITE ${OSTREL_SETUP_110_PAYLOAD} "the plug-in of version 1.1.0")
add_custom_command(
  OUTPUT ${OSTREL_SETUP_110}
  COMMAND makensis -V1 -DOUT_FILE=${OSTREL_SETUP_110} -DPAYLOAD=${OSTREL_SETUP_110_PAYLOAD}
    "-DPUBLISHER=${OSTREL_PUBLISHER}" ${CMAKE_SOURCE_DIR}/tests/installer/Setup-1.1.0.nsi
  DEPENDS ${CMAKE_SOURCE_DIR}/tests/installer/Setup-1.1.0.nsi
  COMMENT "Building the 1.1.0 setup the installer check runs"
  VERBATIM)
add_custom_target(setup_110 ALL DEPENDS ${OSTREL_SETUP_110})

# The installer under Wine, as a table of cases in groups, one test each:
# installs into every host found or into a /D folder (silent), repairs and
# additions (repair), upgrades from 1.1.0 (upgrade), setup's pages clicked through by SETUPDRIVER.EXE
# (pages), refusals that write nothing (refusals), each with the uninstaller
# where the case says so; and the script's calls of Windows functions
# (script). They share the Wine prefix's Program Files folders and the
# uninstall entry, so they run one at a time.
foreach(group IN ITEMS script silent repair upgrade pages refusals)
  add_test(NAME release.installer.${group}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/scripts/check_installer.py ${group}
      ${CMAKE_CROSSCOMPILING_EMULATOR} ${OSTREL_RELEASE_SETUP} ${OSTREL_PLUGIN_FXT}
      $<TARGET_FILE:finale_host> ${CMAKE_SOURCE_DIR}/samples/three-parts.simdoc ${PROJECT_VERSION}
      ${CMAKE_SOURCE_DIR}/LICENSE $<TARGET_FILE:setup_driver> ${OSTREL_SETUP_110}
      ${OSTREL_RELEASE_TEXT_DIR} ${CMAKE_SOURCE_DIR}/cmake/nsis/NSIS.template.in
      "${OSTREL_PROJECT_ADDRESS}" ${OSTREL_SETUP_WITH_ADDRESS} ${OSTREL_TEST_ADDRESS})
  # Each group takes up to 15 s on 2 cores.
  set_tests_properties(release.installer.${group} PROPERTIES
    ENVIRONMENT "${WIN_TEST_ENV}" TIMEOUT ${WIN_SCRIPT_TEST_TIMEOUT}
    RESOURCE_LOCK wine_program_files)
endforeach()
set_tests_properties(release.package_contents PROPERTIES TIMEOUT ${WIN_TEST_TIMEOUT})
