# waretab_compile() and reltab_compile(): a table compiled in a CMake build.
#
#   waretab_compile(<target> INPUT <file> [OUTPUT <file>] [CHECK] [EXCLUDE_FROM_ALL])
#   reltab_compile(<target> INPUT <file> [OUTPUT <file>] [CHECK] [EXCLUDE_FROM_ALL])
#
# Each adds a custom command that runs `waretab -o OUTPUT INPUT` (or reltab)
# and a custom target <target> that depends on OUTPUT. The command reruns
# when INPUT or the program changes.
#
#   INPUT             the table; a relative path is taken from
#                     CMAKE_CURRENT_SOURCE_DIR
#   OUTPUT            the record file; a relative path is taken from
#                     CMAKE_CURRENT_BINARY_DIR. By default it is named after
#                     INPUT with the extension .dat, in CMAKE_CURRENT_BINARY_DIR
#                     (items.txt gives items.dat, versions.ini versions.dat)
#   CHECK             first run `--check --strict INPUT`: any error or warning
#                     fails the build, and OUTPUT is not written
#   EXCLUDE_FROM_ALL  <target> is not part of the default build (as with
#                     add_executable); by default it is
#
# Each keyword is given at most once; a repeated or unknown one, a missing
# INPUT or a target name already in use stops the configuration with a
# message naming the call.
#
# The programs are the targets tabcompilers::waretab and tabcompilers::reltab:
# the installed ones after find_package(tabcompilers), the ones built in the
# tree when the project is added with add_subdirectory or FetchContent.
#
# A failed run keeps the records written before its error, so the program
# writes to OUTPUT.part, which is renamed to OUTPUT only when it succeeds: a
# failed build never leaves an OUTPUT that looks up to date.
include_guard(GLOBAL)

function(_tabcompilers_compile program)
  set(caller "${program}_compile")
  if(ARGC LESS 2 OR ARGV1 MATCHES "^(INPUT|OUTPUT|CHECK|EXCLUDE_FROM_ALL)$")
    message(FATAL_ERROR "${caller}: the first argument must be the name of the target to add; "
                        "usage: ${caller}(<target> INPUT <file> [OUTPUT <file>] [CHECK] [EXCLUDE_FROM_ALL])")
  endif()
  set(name "${ARGV1}")
  # cmake_parse_arguments keeps the last of a keyword given twice and says
  # nothing: a call that names two inputs would compile one of them.
  set(keywords "")
  set(index 2)
  while(index LESS ARGC)
    if(ARGV${index} MATCHES "^(INPUT|OUTPUT|CHECK|EXCLUDE_FROM_ALL)$")
      list(APPEND keywords "${ARGV${index}}")
    endif()
    math(EXPR index "${index} + 1")
  endwhile()
  set(repeated "")
  foreach(keyword INPUT OUTPUT CHECK EXCLUDE_FROM_ALL)
    set(uses ${keywords})
    list(FILTER uses INCLUDE REGEX "^${keyword}$")
    list(LENGTH uses count)
    if(count GREATER 1)
      list(APPEND repeated ${keyword})
    endif()
  endforeach()
  if(repeated)
    list(JOIN repeated ", " repeated)
    message(FATAL_ERROR "${caller}(${name}): ${repeated} given more than once")
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 arg "CHECK;EXCLUDE_FROM_ALL" "INPUT;OUTPUT" "")
  if(arg_UNPARSED_ARGUMENTS)
    list(JOIN arg_UNPARSED_ARGUMENTS " " unknown)
    message(FATAL_ERROR "${caller}(${name}): unknown arguments: ${unknown}")
  endif()
  if(arg_KEYWORDS_MISSING_VALUES)
    list(JOIN arg_KEYWORDS_MISSING_VALUES ", " missing)
    message(FATAL_ERROR "${caller}(${name}): no value given for ${missing}")
  endif()
  if(NOT DEFINED arg_INPUT)
    message(FATAL_ERROR "${caller}(${name}): INPUT is required")
  endif()
  if(arg_INPUT STREQUAL "-" OR arg_OUTPUT STREQUAL "-")
    message(FATAL_ERROR "${caller}(${name}): INPUT and OUTPUT must name files, not '-'")
  endif()
  if(TARGET "${name}")
    message(FATAL_ERROR "${caller}(${name}): a target named '${name}' already exists")
  endif()
  if(NOT TARGET tabcompilers::${program})
    message(FATAL_ERROR "${caller}(${name}): there is no target tabcompilers::${program}; "
                        "bring it in first with find_package(tabcompilers), add_subdirectory "
                        "or FetchContent")
  endif()

  cmake_path(ABSOLUTE_PATH arg_INPUT BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
             NORMALIZE OUTPUT_VARIABLE input)
  if(NOT DEFINED arg_OUTPUT)
    cmake_path(GET input STEM LAST_ONLY stem)
    set(arg_OUTPUT "${stem}.dat")
  endif()
  cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
             NORMALIZE OUTPUT_VARIABLE output)
  if(output STREQUAL input)
    message(FATAL_ERROR "${caller}(${name}): OUTPUT is INPUT: ${input}")
  endif()
  cmake_path(GET output PARENT_PATH output_dir)
  file(MAKE_DIRECTORY "${output_dir}")

  set(check_command "")
  if(arg_CHECK)
    set(check_command COMMAND tabcompilers::${program} --check --strict "${input}")
  endif()
  cmake_path(RELATIVE_PATH output BASE_DIRECTORY "${CMAKE_BINARY_DIR}" OUTPUT_VARIABLE shown)
  add_custom_command(
    OUTPUT "${output}"
    ${check_command}
    COMMAND tabcompilers::${program} -o "${output}.part" "${input}"
    COMMAND "${CMAKE_COMMAND}" -E rename "${output}.part" "${output}"
    DEPENDS "${input}" tabcompilers::${program}
    COMMENT "Compiling ${shown} with ${program}"
    VERBATIM)

  set(all ALL)
  if(arg_EXCLUDE_FROM_ALL)
    set(all "")
  endif()
  add_custom_target("${name}" ${all} DEPENDS "${output}")
  # What a failed run leaves; `clean` removes it with the rest.
  set_property(TARGET "${name}" APPEND PROPERTY ADDITIONAL_CLEAN_FILES "${output}.part")
endfunction()

function(waretab_compile)
  _tabcompilers_compile(waretab ${ARGV})
endfunction()

function(reltab_compile)
  _tabcompilers_compile(reltab ${ARGV})
endfunction()
