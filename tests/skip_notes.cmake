# SPDX-License-Identifier: MIT
# Prints why each skipped test was skipped, from the notes the tests left in
# the folder NOTES, each in a file named after its test.
#
# usage: cmake -DNOTES=FOLDER -P skip_notes.cmake
file(GLOB notes ${NOTES}/*)
if(notes)
  message(NOTICE "Why they did not run:")
endif()
foreach(note IN LISTS notes)
  get_filename_component(test ${note} NAME)
  file(READ ${note} why)
  string(STRIP "${why}" why)
  message(NOTICE "\t${test}: ${why}")
endforeach()
