# cmake -P script: stages the release files afresh and packs them into a zip.
# Arguments: DLL, GUIDE, LICENCE, STAGE (scratch folder), NAME (folder in the
# zip), ZIP (the zip to write).

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/${NAME})
get_filename_component(stem ${DLL} NAME_WE)
file(COPY_FILE ${DLL} ${STAGE}/${NAME}/${stem}.dll)
# The host loads plug-ins that carry the extension .fxt: the same bytes.
file(COPY_FILE ${DLL} ${STAGE}/${NAME}/${stem}.fxt)
file(COPY_FILE ${GUIDE} ${STAGE}/${NAME}/UserGuide.txt)
file(COPY_FILE ${LICENCE} ${STAGE}/${NAME}/LICENSE.txt)

get_filename_component(zipFolder ${ZIP} DIRECTORY)
file(MAKE_DIRECTORY ${zipFolder})
file(REMOVE ${ZIP})
# Files dated by the release, not by the moment of the build.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip "--mtime=2026-01-01 00:00:00 UTC" ${NAME}
  WORKING_DIRECTORY ${STAGE}
  RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "could not write ${ZIP}")
endif()
