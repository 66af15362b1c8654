# Checks that each package cargo would publish carries the licence texts and
# its README. Variables: CARGO, PACKAGES (a list), FILES (a list); run from
# the workspace root.
cmake_minimum_required(VERSION 3.20)
foreach(package ${PACKAGES})
  execute_process(
    COMMAND ${CARGO} package --list --allow-dirty -p ${package}
    OUTPUT_VARIABLE listed
    ERROR_VARIABLE errors
    RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "cargo package --list -p ${package} failed:\n${errors}")
  endif()
  string(REPLACE "\n" ";" listed "${listed}")
  foreach(file ${FILES})
    if(NOT file IN_LIST listed)
      message(FATAL_ERROR "the package ${package} lacks ${file}; it lists:\n${listed}")
    endif()
  endforeach()
endforeach()
