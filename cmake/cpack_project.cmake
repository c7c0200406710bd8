# SPDX-License-Identifier: MIT
# Read by cpack for each package it makes.  A .deb is not made without the
# tools that give it its Depends, nor kept when it declares none.
if(CPACK_GENERATOR STREQUAL "DEB")
  include(${CMAKE_CURRENT_LIST_DIR}/deb_tools.cmake)
  deb_tools_missing(missing)
  if(missing)
    message(FATAL_ERROR "${missing}.")
  endif()
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_depends.cmake)
endif()
