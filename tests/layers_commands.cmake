# SPDX-License-Identifier: MIT
# Writes each object's compile command from a build's compile_commands.json
# into OUTPUT, a line an object: compile FILE DIRECTORY COMMAND.
#
# usage: cmake -DBUILD=FOLDER -DOUTPUT=FILE -P layers_commands.cmake
file(READ ${BUILD}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
set(lines "")
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    string(JSON directory GET "${commands}" ${i} directory)
    string(JSON command GET "${commands}" ${i} command)
    string(APPEND lines "compile ${file} ${directory} ${command}\n")
  endforeach()
endif()
file(WRITE ${OUTPUT} "${lines}")
