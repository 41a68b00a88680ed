# The desktop component (desktop entry, icons, AppStream metainfo) installed
# into a fresh prefix: the metainfo lies beside the desktop entry it names,
# and appstreamcli validates the installed file with no issue above the
# pedantic. Only the validation is skipped, where appstreamcli is missing.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DDATADIR=share -P installed_metainfo_test.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --component desktop --prefix "${PREFIX}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(code)
  message(FATAL_ERROR "the install into ${PREFIX} failed (${code}):\n${out}${err}")
endif()

set(metainfo "${PREFIX}/${DATADIR}/metainfo/co.varkonaerp.erp.metainfo.xml")
set(entry "${PREFIX}/${DATADIR}/applications/co.varkonaerp.erp.desktop")
set(icon "${PREFIX}/${DATADIR}/icons/hicolor/256x256/apps/co.varkonaerp.erp.png")
foreach(file "${metainfo}" "${entry}" "${icon}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

file(READ "${metainfo}" xml)
string(REGEX MATCH "<launchable type=\"desktop-id\">([^<]*)</launchable>" launchable "${xml}")
get_filename_component(entry_name "${entry}" NAME)
if(NOT CMAKE_MATCH_1 STREQUAL entry_name)
  message(FATAL_ERROR "the metainfo launches \"${CMAKE_MATCH_1}\", the installed desktop entry is ${entry_name}")
endif()

find_program(APPSTREAMCLI appstreamcli)
if(NOT APPSTREAMCLI)
  message("appstreamcli is not installed (Debian package appstream, see scripts/setup.sh): the installed metainfo was not validated")
  return()
endif()
execute_process(
  COMMAND "${APPSTREAMCLI}" validate --no-net --strict --explain "${metainfo}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(code)
  message(FATAL_ERROR "appstreamcli validate failed (${code}) on ${metainfo}:\n${out}${err}")
endif()
message("${out}")
