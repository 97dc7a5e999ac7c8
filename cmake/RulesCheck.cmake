# The rules cannot reach window code: at build time every source of the
# subsystems that is not a window (its name says Window or Dialog) is followed
# through its project includes, and the build fails when one reaches a header
# declaring a widget class (cmake/WindowIncludeCheck.cmake says how).

# Window code whose name does not say so: the windows' command classes, the
# helpers of the shared grid, edit boxes and option groups, the print
# manager's hand-off to its dialog.
set(PEL_WINDOW_CODE_SOURCES
  # command classes and widget helpers
  vouchers/VoucherHeaderCommands.cpp vouchers/VoucherRowCommands.cpp vouchers/VoucherToolCommand.h
  accounts/LocalRecordSearch.cpp accounts/QueryRows.cpp data/DatasetGridLink.cpp data/FieldMapper.cpp
  data/session/LockWait.cpp printing/ReportHeaders.cpp printing/PrintManager.cpp
  accounts/RangeGridPickers.cpp accounts/RecordSearchStart.cpp
  # the password window's own source, and the registration of the windows
  data/session/ChangePassword.cpp vouchers/ProgramParts.cpp)

set(_rules_layers data printing accounts vouchers reports)
set(_rules_sources)
set(_rules_inputs)
foreach(layer shell mainwindow ${_rules_layers})
  file(GLOB_RECURSE _found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/${layer}/*.cpp ${PROJECT_SOURCE_DIR}/${layer}/*.h)
  foreach(f ${_found})
    list(APPEND _rules_inputs ${PROJECT_SOURCE_DIR}/${f})
    if(layer IN_LIST _rules_layers AND NOT f MATCHES "Window|Dialog|/CMakeFiles/"
       AND NOT f IN_LIST PEL_WINDOW_CODE_SOURCES)
      list(APPEND _rules_sources ${f})
    endif()
  endforeach()
endforeach()

set(_rules_stamp ${PROJECT_BINARY_DIR}/rules_include_check.stamp)
# The list goes to the check in a file (rewritten only when it changes).
list(JOIN _rules_sources "\n" _rules_text)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/rules_sources.txt CONTENT "${_rules_text}\n")
add_custom_command(OUTPUT ${_rules_stamp}
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSOURCES_FILE=${PROJECT_BINARY_DIR}/rules_sources.txt -DSTAMP=${_rules_stamp}
          -P ${PROJECT_SOURCE_DIR}/cmake/WindowIncludeCheck.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/WindowIncludeCheck.cmake ${PROJECT_BINARY_DIR}/rules_sources.txt ${_rules_inputs}
  COMMENT "Checking that the rules reach no window code"
  VERBATIM)
add_custom_target(rules_include_check ALL DEPENDS ${_rules_stamp})
foreach(layer ${_rules_layers})
  add_dependencies(${layer} rules_include_check)
endforeach()
