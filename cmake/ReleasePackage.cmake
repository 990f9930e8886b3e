# The release package: one zip that a user of the host downloads, in a fixed
# place of the build folder:
#   release/OstrelCopyPartLayout-<version>-win32.zip
# holding, in a folder of the same name without "-win32": the plug-in under
# its host name (.fxt) and its library name (.dll), the user guide and the
# licence. Built with everything else; the test below checks its contents.

set(OSTREL_RELEASE_NAME OstrelCopyPartLayout-${PROJECT_VERSION})
set(OSTREL_RELEASE_ZIP ${CMAKE_BINARY_DIR}/release/${OSTREL_RELEASE_NAME}-win32.zip)

add_custom_command(
  OUTPUT ${OSTREL_RELEASE_ZIP}
  COMMAND ${CMAKE_COMMAND}
    -DDLL=$<TARGET_FILE:OstrelCopyPartLayout>
    -DGUIDE=${CMAKE_SOURCE_DIR}/docs/user-guide.md
    -DLICENCE=${CMAKE_SOURCE_DIR}/LICENSE
    -DSTAGE=${CMAKE_BINARY_DIR}/release/stage
    -DNAME=${OSTREL_RELEASE_NAME}
    -DZIP=${OSTREL_RELEASE_ZIP}
    -P ${CMAKE_SOURCE_DIR}/cmake/MakeReleaseZip.cmake
  DEPENDS OstrelCopyPartLayout
    ${CMAKE_SOURCE_DIR}/docs/user-guide.md
    ${CMAKE_SOURCE_DIR}/LICENSE
    ${CMAKE_SOURCE_DIR}/cmake/MakeReleaseZip.cmake
  COMMENT "Packing ${OSTREL_RELEASE_NAME}-win32.zip"
  VERBATIM)
add_custom_target(release_package ALL DEPENDS ${OSTREL_RELEASE_ZIP})

add_test(NAME release.package_contents
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/scripts/check_release.py
    ${OSTREL_RELEASE_ZIP} $<TARGET_FILE:OstrelCopyPartLayout>)
