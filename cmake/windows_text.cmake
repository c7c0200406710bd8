# SPDX-License-Identifier: MIT
# Writes a text file for Windows users, with CR LF line ends.
#
# usage: cmake -DINPUT=FILE -DOUTPUT=FILE [-DMANDOC=PROGRAM] -P windows_text.cmake
#   With MANDOC, INPUT is a manual page and OUTPUT its plain-text rendering.
if(DEFINED MANDOC)
  execute_process(COMMAND ${MANDOC} -T ascii ${INPUT}
    OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${MANDOC} could not render ${INPUT}")
  endif()
  # mandoc marks bold and underline by overstriking: a character, a
  # backspace and the character again or an underscore.  Plain text keeps
  # the character alone.
  string(ASCII 8 backspace)
  string(REGEX REPLACE ".${backspace}" "" text "${text}")
else()
  file(READ ${INPUT} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
