# Installs the build into a temporary prefix and runs Debian's validators on
# the desktop entry and the AppStream metadata there: any error, warning or
# note fails. Exit code 77 (skipped) where a validator is not installed.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
  message("desktop-file-validate or appstreamcli not installed (packages desktop-file-utils, appstream)")
  cmake_language(EXIT 77)
endif()
string(RANDOM LENGTH 8 _tag)
set(prefix ${BUILD_DIR}/validate-install-${_tag})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE_RECURSE ${prefix})
  message(FATAL_ERROR "install failed: ${err}")
endif()
set(desktop ${prefix}/share/applications/${APP_ID}.desktop)
set(metainfo ${prefix}/share/metainfo/${APP_ID}.metainfo.xml)
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop} RESULT_VARIABLE desktop_rc
                OUTPUT_VARIABLE desktop_out ERROR_VARIABLE desktop_out)
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --strict ${metainfo} RESULT_VARIABLE meta_rc
                OUTPUT_VARIABLE meta_out ERROR_VARIABLE meta_out)
file(REMOVE_RECURSE ${prefix})
message("desktop-file-validate: ${desktop_out}\nappstreamcli validate: ${meta_out}")
if(NOT desktop_rc EQUAL 0 OR NOT desktop_out STREQUAL "")
  message(FATAL_ERROR "the desktop entry does not validate clean")
endif()
if(NOT meta_rc EQUAL 0 OR NOT meta_out MATCHES "Validation was successful\\.")
  message(FATAL_ERROR "the AppStream metadata does not validate clean")
endif()
