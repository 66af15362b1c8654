# Configures, builds and tests another CMake project of the repository with
# its tests on, in a build tree of its own; run as
#   cmake -DSOURCE=<dir> -DBINARY=<dir> -DBUILD_TYPE=<type> -DCXX_FLAGS=<flags> -DJOBS=<n> -P <this>
foreach(step configure build test)
  if(step STREQUAL "configure")
    set(command ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -DKL_BUILD_TESTS=ON
                -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
  elseif(step STREQUAL "build")
    set(command ${CMAKE_COMMAND} --build ${BINARY} -j ${JOBS})
  else()
    set(command ${CMAKE_CTEST_COMMAND} --test-dir ${BINARY} -j ${JOBS} --output-on-failure)
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SOURCE}: ${step} failed (${status})")
  endif()
endforeach()
