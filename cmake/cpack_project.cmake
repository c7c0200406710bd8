# SPDX-License-Identifier: MIT
# Read by cpack for each package it makes.  A .deb is not made without the
# tools that give it its Depends, nor kept when it declares none.  The source
# package is staged here: the files git tracks, whatever else the tree holds;
# in a tree that is no git checkout (an unpacked source package) the files
# it holds, less build folders, packages and editor files.
# cpack reads this with no policies set: a link to a folder is listed, not
# followed.
cmake_policy(SET CMP0009 NEW)
if(CPACK_GENERATOR STREQUAL "DEB")
  include(${CMAKE_CURRENT_LIST_DIR}/deb_tools.cmake)
  deb_tools_missing(missing)
  if(missing)
    message(FATAL_ERROR "${missing}.")
  endif()
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_depends.cmake)
endif()

if(CPACK_INSTALLED_DIRECTORIES STREQUAL "${CPACK_DROPBLANK_SOURCE_STAGE};/")
  set(source ${CPACK_DROPBLANK_SOURCE_DIR})
  # A git checkout is packed as git lists it, or not at all: without git (as
  # PATH finds it), the files it does not track (notes, output, anything left
  # there) would go in unseen.
  if(EXISTS ${source}/.git)
    find_program(GIT_EXECUTABLE git NO_CMAKE_SYSTEM_PATH)
    if(NOT GIT_EXECUTABLE)
      message(FATAL_ERROR "${source} is a git checkout, and git is not found: the source "
        "package holds the files git tracks, which only git can list. Install git "
        "(Debian: apt-get install git).")
    endif()
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source} -c core.quotePath=false ls-files
      OUTPUT_VARIABLE listed OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" files "${listed}")
  else()
    file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${source} ${source}/*)
    list(FILTER found EXCLUDE REGEX
      "^\\.git(/|$)|(^|/)(build[^/]*|_CPack_Packages|wine-prefix|corpus|corpora|dropblank-bench)/|~$|\\.swp$|\\.(tar\\.gz|zip|deb)$")
    # The build folder, whatever its name, when it is inside the tree.
    file(RELATIVE_PATH build_folder ${source} ${CPACK_DROPBLANK_BINARY_DIR})
    set(files "")
    foreach(path IN LISTS found)
      string(FIND "${path}" "${build_folder}/" at)
      if(NOT at EQUAL 0)
        list(APPEND files ${path})
      endif()
    endforeach()
  endif()
  file(REMOVE_RECURSE ${CPACK_DROPBLANK_SOURCE_STAGE})
  foreach(path IN LISTS files)
    # A tracked file deleted and not yet committed is not packed.
    if(EXISTS ${source}/${path})
      get_filename_component(folder ${path} DIRECTORY)
      file(COPY ${source}/${path} DESTINATION ${CPACK_DROPBLANK_SOURCE_STAGE}/${folder})
    endif()
  endforeach()
endif()
