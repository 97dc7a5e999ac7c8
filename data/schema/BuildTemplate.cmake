# cmake -DISQL=... -DSCRIPT=company.sql -DOUTPUT=System.gdb
#       -DENGINE_ROOT=<folder> -DFIREBIRD_DIR=<installed engine> -P BuildTemplate.cmake
# Creates an empty database (dialect 3, UTF8, page size 8192) and runs the
# schema script on it with isql's embedded engine under a private
# configuration root. The result replaces OUTPUT only when all went well.

# Private engine root: firebird.conf plus links to the installed parts.
file(MAKE_DIRECTORY ${ENGINE_ROOT})
file(WRITE ${ENGINE_ROOT}/firebird.conf "ServerMode = SuperClassic\n")
foreach(entry plugins intl UDF lib firebird.msg plugins.conf)
  if(EXISTS ${FIREBIRD_DIR}/${entry} AND NOT EXISTS ${ENGINE_ROOT}/${entry})
    file(CREATE_LINK ${FIREBIRD_DIR}/${entry} ${ENGINE_ROOT}/${entry} SYMBOLIC)
  endif()
endforeach()

get_filename_component(out_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
set(work ${OUTPUT}.building)
set(wrapper ${OUTPUT}.sql)
file(REMOVE ${work})
file(WRITE ${wrapper}
  "SET NAMES UTF8;\n"
  "SET SQL DIALECT 3;\n"
  "CREATE DATABASE '${work}' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n"
  "INPUT '${SCRIPT}';\n")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env FIREBIRD=${ENGINE_ROOT}
          ${ISQL} -q -b -i ${wrapper}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
file(REMOVE ${wrapper})
if(NOT rc EQUAL 0 OR NOT "${err}" STREQUAL "")
  file(REMOVE ${work})
  message(FATAL_ERROR "company.sql failed (isql exit ${rc}):\n${out}${err}")
endif()
file(RENAME ${work} ${OUTPUT})
# isql-fb makes the file 0660; the installation copies it, also for another
# user of the machine than the one who built the tree.
file(CHMOD ${OUTPUT} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
