# Checks that the C entry's answers are those recorded in the expected file:
# one line per input, its name and a hash of its whole answer (the output of
# kl_output_digest over the generated items, the fuzz corpus and, where it is
# present, the std corpus). With BLESS set, writes the file instead.
# Variables: DIGEST (the program), EXPECTED, WORKSPACE, STD_CORPUS, BLESS.
set(args --generated 30000 fuzz/corpus/text)
if(EXISTS "${STD_CORPUS}")
  list(APPEND args "${STD_CORPUS}")
elseif(BLESS)
  message(FATAL_ERROR "the std corpus ${STD_CORPUS} is needed to record every input")
endif()
execute_process(COMMAND "${DIGEST}" ${args} WORKING_DIRECTORY "${WORKSPACE}"
                OUTPUT_VARIABLE actual RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${DIGEST} failed: ${status}")
endif()
if(BLESS)
  file(WRITE "${EXPECTED}" "${actual}")
  message(STATUS "recorded ${EXPECTED}")
  return()
endif()

file(READ "${EXPECTED}" expected)
if(NOT EXISTS "${STD_CORPUS}")
  # Without the corpus beside the checkout, its inputs are not compared.
  string(REGEX REPLACE "std-items\\.jsonl\\.gz:[^\n]*\n" "" expected "${expected}")
  message(STATUS "${STD_CORPUS} not found: its inputs are not compared")
endif()
if(NOT actual STREQUAL expected)
  # The inputs whose lines differ, named by diff where it is installed.
  get_filename_component(dir "${DIGEST}" DIRECTORY)
  file(WRITE "${dir}/output_digest.actual" "${actual}")
  file(WRITE "${dir}/output_digest.compared" "${expected}")
  find_program(DIFF diff)
  set(changed "")
  if(DIFF)
    execute_process(COMMAND "${DIFF}" "${dir}/output_digest.compared" "${dir}/output_digest.actual"
                    OUTPUT_VARIABLE changed)
    string(SUBSTRING "${changed}" 0 2000 changed)
  endif()
  message(FATAL_ERROR "answers differ from ${EXPECTED} (now in ${dir}/output_digest.actual):\n"
                      "${changed}\nShow an input's output with kl_output_digest --show NAME; record a "
                      "meant change with -DBLESS=1 (DEVELOPERS.md).")
endif()
message(STATUS "every answer as recorded")
