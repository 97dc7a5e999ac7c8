# pel_library(<name> [DEPS <targets>...] [DEFS <definitions>...] [INCLUDES <dirs>...])
# Builds every .cpp/.h of the calling folder (and its sub-folders) into a static
# library named <name>. New files need no edit of any CMakeLists.
function(pel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;DEFS;INCLUDES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "/CMakeFiles/")
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(NOT cpps)
    # A subsystem with no code yet still gives its name to the link line.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    target_include_directories(${name} INTERFACE ${ARG_INCLUDES})
    target_compile_definitions(${name} INTERFACE ${ARG_DEFS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_include_directories(${name} PUBLIC ${ARG_INCLUDES})
  target_compile_definitions(${name} PUBLIC ${ARG_DEFS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  pel_precompile(${name})
endfunction()

# pel_test(<subsystem> <libs>...): one test program per tests/<subsystem> folder.
function(pel_test sub)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${sub} ${srcs})
  target_link_libraries(test_${sub} PRIVATE test_common ${ARGN})
  pel_precompile(test_${sub} TEST)
  gtest_discover_tests(test_${sub} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PEL_SOURCE_DIR=${PROJECT_SOURCE_DIR};PEL_BUILD_DIR=${PROJECT_BINARY_DIR}" LABELS ${sub}
    DISCOVERY_TIMEOUT 60)
endfunction()
