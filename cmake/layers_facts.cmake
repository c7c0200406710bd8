# SPDX-License-Identifier: MIT
# Writes what the layer check (tests/layers_test.sh) reads of the build's
# targets into layers_facts.txt at generation, a fact a line, as CMake
# evaluates them for this build:
#   source TARGET FILE      a file it is built from
#   links TARGET ITEM       a library it links, for itself or for its users
#   include TARGET FOLDER   a folder on the include path its files are compiled with
# Included at the end of the project, when every target is defined.

# targets_in(OUT FOLDER): the targets defined in FOLDER and the folders in it.
function(targets_in out folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(inner IN LISTS folders)
    targets_in(more ${inner})
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

targets_in(targets ${PROJECT_SOURCE_DIR})
set(facts "")
foreach(target IN LISTS targets)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL UTILITY)
    continue()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    string(APPEND facts "source ${target} ${source}\n")
  endforeach()
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    string(APPEND facts "links ${target} "
      "$<JOIN:$<TARGET_PROPERTY:${target},${property}>,\nlinks ${target} >\n")
  endforeach()
  string(APPEND facts "include ${target} "
    "$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,\ninclude ${target} >\n")
endforeach()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/layers_facts.txt CONTENT "${facts}")
