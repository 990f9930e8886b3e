# Read by CPack once per generator (CPACK_PROJECT_CONFIG_FILE): the
# installer's name, the zip's name and folder.

if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-setup")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-win32")
  # Everything in one folder named after the zip.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
