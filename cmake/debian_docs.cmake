# SPDX-License-Identifier: MIT
# The files Debian wants in /usr/share/doc/dropblank, made at configure time:
# copyright, in the machine-readable format, from LICENSE, and a changelog in
# Debian's format from NEWS.md.  Both go out in ${PROJECT_BINARY_DIR}/debian,
# written again only when they change.

set(debian_dir ${PROJECT_BINARY_DIR}/debian)

# copyright: the holders from LICENSE's copyright line, and the licence's
# terms as a field body, each line indented by a space and each empty line
# written as a lone full stop.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
set(holders "")
set(licence_body "")
set(in_terms FALSE)
foreach(line IN LISTS licence_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)")
    set(holders ${CMAKE_MATCH_1})
  elseif(line MATCHES "^Permission")
    set(in_terms TRUE)
  endif()
  if(NOT in_terms)
  elseif(line STREQUAL "")
    string(APPEND licence_body " .\n")
  else()
    string(APPEND licence_body " ${line}\n")
  endif()
endforeach()
# write_if_changed(FILE TEXT): FILE holds TEXT, and keeps its time when it
# held it already, so that what is made from it is not made again.
function(write_if_changed file text)
  file(WRITE ${file}.new "${text}")
  configure_file(${file}.new ${file} COPYONLY)
  file(REMOVE ${file}.new)
endfunction()

write_if_changed(${debian_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${DROPBLANK_MAINTAINER}

Files: *
Copyright: ${holders}
License: Expat
${licence_body}")

# changelog: each "## VERSION (YYYY-MM-DD)" section of NEWS.md becomes an
# entry, each "- " item a "  * " item, its continuation lines kept.
file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS.md news_lines)
set(changelog "")
set(entry_open FALSE)
macro(close_entry)
  if(entry_open)
    execute_process(COMMAND date -u -R -d "${entry_date} 00:00"
      OUTPUT_VARIABLE entry_time OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND changelog "\n -- ${DROPBLANK_MAINTAINER}  ${entry_time}\n")
  endif()
endmacro()
foreach(line IN LISTS news_lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9-]+)\\)$")
    close_entry()
    if(entry_open)
      string(APPEND changelog "\n")
    endif()
    set(entry_open TRUE)
    set(entry_date ${CMAKE_MATCH_2})
    string(APPEND changelog "${PROJECT_NAME} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
  elseif(entry_open AND line MATCHES "^- (.*)")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(entry_open AND line MATCHES "^  (.*)")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
close_entry()
if(NOT changelog MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "NEWS.md does not begin with an entry for ${PROJECT_VERSION}")
endif()
write_if_changed(${debian_dir}/changelog "${changelog}")
