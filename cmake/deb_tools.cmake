# SPDX-License-Identifier: MIT
# The tools that cpack -G DEB needs: file, and dpkg-shlibdeps, which works out
# the package's Depends; without it CPack makes a .deb that declares none.
# Included at configure time and again by cpack, where the names are the
# ones CPack's DEB generator looks the tools up by.

# deb_tools_missing(VARIABLE): VARIABLE is set to what to tell the user when
# a tool is missing, or to nothing.
function(deb_tools_missing variable)
  find_program(FILE_EXECUTABLE file)
  find_program(SHLIBDEPS_EXECUTABLE dpkg-shlibdeps)
  set(missing "")
  if(NOT FILE_EXECUTABLE)
    list(APPEND missing file)
  endif()
  if(NOT SHLIBDEPS_EXECUTABLE)
    list(APPEND missing dpkg-shlibdeps)
  endif()
  if(missing)
    list(JOIN missing " and " missing)
    string(CONCAT said "The .deb needs file, and dpkg-shlibdeps for its Depends: "
      "${missing} not found; install them (Debian: apt-get install file dpkg-dev)")
    set(${variable} "${said}" PARENT_SCOPE)
  else()
    set(${variable} "" PARENT_SCOPE)
  endif()
endfunction()
