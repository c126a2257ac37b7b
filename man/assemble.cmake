# Makes a man page from its template and the parts it names:
#
#   cmake -DTEMPLATE=program.1.in -DPARTS="waretab.1.parts;ini_rules.parts"
#         -DOUTPUT=waretab.1 -P assemble.cmake
#
# A parts file holds parts, each from a line "@@ NAME" to the next such
# line or the end (lines before the first are a comment). In the template,
# @NAME@ stands for that part's text; a part that is empty takes the line
# it stands on with it. A name the parts do not give stops the build.
cmake_minimum_required(VERSION 3.25)

file(READ "${TEMPLATE}" page)
foreach(parts_file IN LISTS PARTS)
  file(READ "${parts_file}" parts)
  string(FIND "${parts}" "\n@@ " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${parts_file}: no part (a line \"@@ NAME\")")
  endif()
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${parts}" ${at} -1 parts)
  while(NOT parts STREQUAL "")
    # parts starts with "@@ NAME\n".
    string(FIND "${parts}" "\n" name_end)
    math(EXPR name_length "${name_end} - 3")
    string(SUBSTRING "${parts}" 3 ${name_length} name)
    math(EXPR text_start "${name_end} + 1")
    string(SUBSTRING "${parts}" ${text_start} -1 parts)
    string(FIND "${parts}" "\n@@ " next)
    if(next EQUAL -1)
      set(text "${parts}")
      set(parts "")
    else()
      string(SUBSTRING "${parts}" 0 ${next} text)
      math(EXPR next "${next} + 1")
      string(SUBSTRING "${parts}" ${next} -1 parts)
    endif()
    string(REGEX REPLACE "\n+$" "" text "${text}")
    if(text STREQUAL "")
      string(REPLACE "@${name}@\n" "" page "${page}")
    endif()
    string(REPLACE "@${name}@" "${text}" page "${page}")
  endwhile()
endforeach()

string(REGEX MATCH "@[A-Z_0-9]+@" missing "${page}")
if(missing)
  message(FATAL_ERROR "${TEMPLATE}: no part gives ${missing}")
endif()
file(WRITE "${OUTPUT}.part" "${page}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
