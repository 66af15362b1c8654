# Runs kelplend-expand once and compares what it printed with an expected
# file holding standard output, then standard error and the exit status:
#
#   <standard output>
#   --- stderr
#   <standard error>
#   --- exit N
#
# Variables: TOOL, DIR (working directory), ARGS (a list), STDIN (a file fed
# to standard input, optional), EXPECTED. With KL_UPDATE_EXPECTED set in the
# environment the expected file is rewritten instead.
if(STDIN)
  set(stdin_option INPUT_FILE ${STDIN})
endif()
execute_process(
  COMMAND ${TOOL} ${ARGS}
  WORKING_DIRECTORY ${DIR}
  ${stdin_option}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE code)
set(actual "${out}--- stderr\n${err}--- exit ${code}\n")

if(DEFINED ENV{KL_UPDATE_EXPECTED})
  file(WRITE ${EXPECTED} "${actual}")
  return()
endif()
if(NOT EXISTS ${EXPECTED})
  message(FATAL_ERROR "missing ${EXPECTED}; the run printed:\n${actual}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  get_filename_component(name ${EXPECTED} NAME)
  set(actual_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.actual)
  file(WRITE ${actual_file} "${actual}")
  execute_process(COMMAND diff -u ${EXPECTED} ${actual_file})
  message(FATAL_ERROR "output differs from ${EXPECTED} (actual output in ${actual_file})")
endif()
