# Installs kelplend-expand with `cargo install --path tools` into a fresh
# ROOT and checks that the installed binary prints `kelplend-expand VERSION`.
# Variables: CARGO, ROOT, VERSION, SUFFIX (the executables' suffix); run from
# the workspace root.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${ROOT})
execute_process(
  COMMAND ${CARGO} install --path tools --root ${ROOT} --offline --locked
  ERROR_VARIABLE errors
  RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cargo install --path tools failed:\n${errors}")
endif()
execute_process(
  COMMAND ${ROOT}/bin/kelplend-expand${SUFFIX} --version
  OUTPUT_VARIABLE printed
  ERROR_VARIABLE errors
  RESULT_VARIABLE code)
set(expected "kelplend-expand ${VERSION}\n")
if(NOT code EQUAL 0 OR NOT printed STREQUAL expected OR NOT errors STREQUAL "")
  message(FATAL_ERROR "the installed kelplend-expand --version exited ${code}, printing "
                      "\"${printed}\" and \"${errors}\"; expected \"${expected}\"")
endif()
