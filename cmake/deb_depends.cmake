# SPDX-License-Identifier: MIT
# Run by cpack once it has made the .deb: a package that declares no Depends
# (dpkg-shlibdeps gave none, its warnings above say why) is removed, and
# cpack fails.
find_program(DPKG_DEB_EXECUTABLE dpkg-deb REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND ${DPKG_DEB_EXECUTABLE} -f ${package} Depends
    OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(depends STREQUAL "")
    file(REMOVE ${package})
    get_filename_component(name ${package} NAME)
    message(FATAL_ERROR "${name} would declare no Depends: dpkg-shlibdeps found none "
      "(its warnings above say why), so it is not made.")
  endif()
endforeach()
