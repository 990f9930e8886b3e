# Read by CPack once per generator (CPACK_PROJECT_CONFIG_FILE): the
# installer's name and the install component it carries, the zip's name.

if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-setup")
  # The host's Plug-ins folder gets the plug-in only.
  string(REPLACE ";ALL;" ";plugin;" CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_INSTALL_CMAKE_PROJECTS}")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-win32")
  # Everything in one folder named after the zip.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
