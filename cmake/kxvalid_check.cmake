# One test of kxvalid_add_test, run as
#   cmake -DKXVALID=<validator> -DNAME=<test name> -DOUTPUT=<test file>
#         -DINSTRUCTIONS=<instruction file> [-DREPORT=<copy of the report>]
#         [-DCAPTURE_STDOUT=ON] [-DKXVALID_EXPLAIN=<explainer>] [-DALLOW_NO_CHECKS=ON]
#         [-DSOURCE_DIR=<top source folder>]
#         -P kxvalid_check.cmake [-- <benchmark command> [<arg>...]]
# in the test's working directory. It runs the benchmark command when one is given (whatever
# its words: `false` is a command too), then the validator, prints the validator's report and
# fails with the reasons when the report, the standard error or the exit status shows that the
# output did not validate. The validator exits with 0 when checks fail, so the report itself is
# read. Checks after the last report line fail the test; so does a benchmark reported with no
# checks, or a run in which no check ran, unless ALLOW_NO_CHECKS is on. When the test fails and
# an explainer is given, its diagnostics for the same files are printed, with the paths relative
# to SOURCE_DIR (or absolute), as annotators that work from the top of the sources read them.
#
# A failure is told as lines "kxvalid test failed: <reason>: <details>" (kxvalid_reasons.cmake),
# without CMake's own error prefix: the script then exits with status 1 where CMake can end a
# script quietly (3.29 and later), and with 0 before that; the test's failure patterns fail it
# either way.

cmake_minimum_required(VERSION 3.15)
include("${CMAKE_CURRENT_LIST_DIR}/kxvalid_reasons.cmake")

foreach(required KXVALID OUTPUT INSTRUCTIONS)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "kxvalid_check.cmake: -D${required}=<value> is required")
  endif()
endforeach()
if(NOT DEFINED NAME)
  get_filename_component(NAME "${INSTRUCTIONS}" NAME_WE)
endif()

# Report text goes through lists below; the characters that CMake lists treat specially are
# set aside as control characters and put back only when a message is printed.
string(ASCII 28 backslash_mark)
string(ASCII 29 open_mark)
string(ASCII 30 close_mark)
string(ASCII 31 semicolon_mark)
function(restore out_var text)
  string(REPLACE "${semicolon_mark}" ";" text "${text}")
  string(REPLACE "${open_mark}" "[" text "${text}")
  string(REPLACE "${close_mark}" "]" text "${text}")
  string(REPLACE "${backslash_mark}" "\\" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# A path as the failure log shows it: relative to SOURCE_DIR when it lies inside, else absolute.
function(shown_path out_var path)
  get_filename_component(path "${path}" ABSOLUTE)
  if(DEFINED SOURCE_DIR AND NOT SOURCE_DIR STREQUAL "")
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${path}")
    if(NOT relative MATCHES "^\\.\\./" AND NOT relative STREQUAL ".." AND NOT IS_ABSOLUTE "${relative}")
      set(path "${relative}")
    endif()
  endif()
  set(${out_var} "${path}" PARENT_SCOPE)
endfunction()

# The reasons found so far, one line each.
set(reasons "")
function(add_reason reason details)
  set(reasons "${reasons}\n${kxvalid_failed}: ${kxvalid_reason_${reason}}: ${details}" PARENT_SCOPE)
endfunction()

# Prints the reasons and ends the script: a failed test. The lines go to standard error as they
# are, without CMake's error prefix, which annotators would take for a fault of this script.
macro(fail_now)
  restore(reasons "${reasons}")
  string(SUBSTRING "${reasons}" 1 -1 reasons)
  message(NOTICE "${reasons}")
  if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.29)
    cmake_language(EXIT 1)
  endif()
  return()
endmacro()

# The benchmark command: every argument after "--".
set(command)
set(after_dashes FALSE)
math(EXPR last_arg "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last_arg})
  if(after_dashes)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(after_dashes TRUE)
  endif()
endforeach()

# A missing file would be created empty by the validator: say so instead.
if(NOT EXISTS "${INSTRUCTIONS}" OR IS_DIRECTORY "${INSTRUCTIONS}")
  shown_path(shown "${INSTRUCTIONS}")
  add_reason(instructions_missing "${shown} does not exist")
  fail_now()
endif()

# The command runs whatever its words are: a list is tested by its length, since if() would read
# a lone word such as `false`, `0` or `OFF` as a false value. The test file is removed first, so
# that a file left by an earlier run can never be validated.
list(LENGTH command command_words)
if(command_words GREATER 0)
  file(REMOVE "${OUTPUT}")
  string(JOIN " " command_text ${command})
  message(STATUS "benchmark: ${command_text}")
  if(CAPTURE_STDOUT)
    execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_FILE "${OUTPUT}")
  else()
    execute_process(COMMAND ${command} RESULT_VARIABLE status)
  endif()
  if(NOT "${status}" STREQUAL "0")
    add_reason(command_failed "status ${status}: ${command_text}")
    fail_now()
  endif()
  if(NOT EXISTS "${OUTPUT}")
    shown_path(shown "${OUTPUT}")
    add_reason(command_wrote_nothing "${shown}")
    fail_now()
  endif()
elseif(NOT EXISTS "${OUTPUT}" OR IS_DIRECTORY "${OUTPUT}")
  shown_path(shown "${OUTPUT}")
  add_reason(output_missing "${shown} does not exist")
  fail_now()
endif()

# The validator keeps the first 260 characters of each path: hand it the shorter of the
# absolute path and the path relative to the working directory.
set(validator_args)
foreach(path "${OUTPUT}" "${INSTRUCTIONS}")
  get_filename_component(path "${path}" ABSOLUTE)
  file(RELATIVE_PATH relative "${CMAKE_CURRENT_BINARY_DIR}" "${path}")
  string(LENGTH "${path}" absolute_length)
  string(LENGTH "${relative}" relative_length)
  if(relative_length LESS absolute_length)
    set(path "${relative}")
  endif()
  string(LENGTH "${path}" length)
  if(length GREATER 260)
    add_reason(path_too_long "${path} is longer than the 260 characters kxvalid takes")
    fail_now()
  endif()
  list(APPEND validator_args "${path}")
endforeach()

execute_process(COMMAND "${KXVALID}" ${validator_args}
  RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors)

# Show the report as the validator wrote it, and keep a copy of it.
if(NOT DEFINED REPORT OR REPORT STREQUAL "")
  set(REPORT "${CMAKE_CURRENT_BINARY_DIR}/${NAME}.kxvalid-report.txt")
endif()
file(WRITE "${REPORT}" "${report}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${REPORT}")
if(NOT errors STREQUAL "")
  message(NOTICE "standard error of kxvalid:\n${errors}")
endif()

# Classify. Each line of the report is searched as "\n<line>\n": doubling every line feed
# lets a pattern claim the line feeds on both sides of a line without taking them from its
# neighbours.
string(REPLACE "\\" "${backslash_mark}" text "${report}")
string(REPLACE ";" "${semicolon_mark}" text "${text}")
string(REPLACE "[" "${open_mark}" text "${text}")
string(REPLACE "]" "${close_mark}" text "${text}")
string(REPLACE "\n" "\n\n" text "\n${text}")

# A benchmark report line stands between two lines of one blank.
string(REGEX MATCHALL "\n \n\n[^\n]* FAILED +[0-9*]+ fails and +[0-9*]+ passes\n\n \n"
  failed_lines "${text}")
foreach(line IN LISTS failed_lines)
  string(REGEX REPLACE "^\n \n\n(.*) FAILED +([0-9*]+) fails and +([0-9*]+) passes\n\n \n$"
    "'\\1' (\\2 failed, \\3 passed)" benchmark "${line}")
  add_reason(benchmark_failed "${benchmark}")
endforeach()

string(REGEX MATCHALL "\n \n\n[^\n]* PASSED +[0-9*]+ tests - no failures\n\n \n"
  passed_lines "${text}")
list(LENGTH passed_lines passed)
string(REGEX MATCHALL "\n \n\n[^\n]* \\?\\?\\?\\?\\? - no tests\n\n \n" untested_lines "${text}")
foreach(line IN LISTS untested_lines)
  string(REGEX REPLACE "^\n \n\n(.*) \\?\\?\\?\\?\\? - no tests\n\n \n$" "\\1" benchmark "${line}")
  if(ALLOW_NO_CHECKS)
    restore(benchmark "${benchmark}")
    message(NOTICE "note: benchmark '${benchmark}' has no checks")
  else()
    add_reason(no_checks "'${benchmark}' (ALLOW_NO_CHECKS allows it)")
  endif()
endforeach()

# A FAIL line follows the result line of the check that failed.
string(REPEAT "<" 68 fail_marks)
string(REGEX MATCHALL "\n[>=] Value=[^\n]*\n\nFAIL ${fail_marks}\n" fail_lines "${text}")
list(LENGTH fail_lines failed_checks)
if(failed_checks EQUAL 1)
  add_reason(check_failed "1 FAIL line")
elseif(failed_checks GREATER 1)
  add_reason(check_failed "${failed_checks} FAIL lines")
endif()

# A run that reached its tally without a single check validated nothing.
string(REGEX MATCH "\n[>=] Value=" any_check "${text}")
if(NOT any_check AND NOT ALLOW_NO_CHECKS AND text MATCHES "\n\nFinished Testing")
  add_reason(nothing_checked "the run reached its tally without a check (ALLOW_NO_CHECKS allows it)")
endif()

# Checks after the last report line belong to no benchmark: the tally does not count them.
string(REGEX REPLACE "^.*\n \n\n[^\n]* (PASSED|FAILED|\\?\\?\\?\\?\\?) [^\n]*\n\n \n" "" after_reports "${text}")
string(REGEX MATCHALL "\n[>=] Value=" unreported_checks "${after_reports}")
list(LENGTH unreported_checks unreported)
if(unreported GREATER 0 AND text MATCHES "\n\nFinished Testing")
  add_reason(unreported "${unreported} check(s) after the last R")
endif()

# The error line ends the report; a long one goes on in lines that begin with a blank.
string(FIND "${text}" "\n\n Error executing " error_at REVERSE)
if(error_at GREATER -1)
  string(SUBSTRING "${text}" ${error_at} -1 error_line)
  string(REPLACE "\n\n " "" error_line "${error_line}")
  string(STRIP "${error_line}" error_line)
  add_reason(error_stop "${error_line}")
endif()

# Error stop: the error line, then the stop code "8" on standard error and exit status 8.
if(error_at GREATER -1 AND errors MATCHES "^8\n?$" AND "${status}" STREQUAL "8")
  set(errors "")
endif()
if(NOT errors STREQUAL "")
  string(REGEX MATCH "[^\n]*severe \\([0-9]+\\)[^\n]*" diagnostic "${errors}")
  if(diagnostic STREQUAL "")
    string(REGEX MATCH "^[^\n]*" diagnostic "${errors}")
  endif()
  add_reason(standard_error "${diagnostic}")
endif()

if(NOT "${status}" STREQUAL "0")
  add_reason(exit_status "status ${status}")
endif()

# The tally line closes a complete run. Without it, and with no error line, diagnostic or
# exit status to say why, the run ended some other way (the usage lines, a cut-off report).
set(tally_pattern
  "\n\nFinished Testing[ 0-9*]+ benchmarks -[ 0-9*]+ passed, and[ 0-9*]+ failed\n\n$")
if(error_at EQUAL -1 AND errors STREQUAL "" AND "${status}" STREQUAL "0"
   AND NOT text MATCHES "${tally_pattern}")
  add_reason(incomplete "no closing 'Finished Testing' line")
endif()

# What went wrong, command by command, from the explainer on the same files, named relative to
# the top of the sources (or absolute), run from there. A path the validator would cut (260
# characters) is named as the validator was given it, from the working directory.
if(NOT reasons STREQUAL "" AND DEFINED KXVALID_EXPLAIN AND NOT KXVALID_EXPLAIN STREQUAL "")
  set(explain_args)
  set(explain_dir "${CMAKE_CURRENT_BINARY_DIR}")
  if(DEFINED SOURCE_DIR AND NOT SOURCE_DIR STREQUAL "")
    set(explain_dir "${SOURCE_DIR}")
  endif()
  foreach(path "${OUTPUT}" "${INSTRUCTIONS}")
    shown_path(shown "${path}")
    list(APPEND explain_args "${shown}")
    string(LENGTH "${shown}" length)
    if(length GREATER 260)
      set(explain_dir "${CMAKE_CURRENT_BINARY_DIR}")
      set(explain_args ${validator_args})
      break()
    endif()
  endforeach()
  string(JOIN " " explained_files ${explain_args})
  message(NOTICE "kxvalid-explain ${explained_files}:")
  execute_process(COMMAND "${KXVALID_EXPLAIN}" --color=never -- ${explain_args}
    WORKING_DIRECTORY "${explain_dir}")
  # In GitHub Actions the same findings again as workflow commands: the runner turns them into
  # annotations on the instruction file's lines.
  if("$ENV{GITHUB_ACTIONS}" STREQUAL "true")
    execute_process(COMMAND "${KXVALID_EXPLAIN}" --format=github -- ${explain_args}
      WORKING_DIRECTORY "${explain_dir}")
  endif()
endif()

if(NOT reasons STREQUAL "")
  fail_now()
endif()
message(NOTICE "kxvalid test ${NAME} passed: ${passed} benchmark(s) PASSED")
