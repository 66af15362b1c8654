# Prints the weights of unity_groups.cmake from a build with one object per
# source: each object's time in Ninja's log less BASE milliseconds (the cost
# of the shared headers, which a batch pays once), rounded to 10 ms, at
# least 50. Build first, on a quiet machine:
#   cmake -S derive/core -B /tmp/w -G Ninja -DCMAKE_BUILD_TYPE=Release
#   ninja -C /tmp/w -j4 kelplend_core
#   cmake -DLOG=/tmp/w/.ninja_log [-DBASE=480] -P derive/core/cmake/measure_unity_weights.cmake
if(NOT DEFINED LOG)
  message(FATAL_ERROR "usage: cmake -DLOG=BUILD/.ninja_log [-DBASE=ms] -P measure_unity_weights.cmake")
endif()
if(NOT DEFINED BASE)
  set(BASE 480)
endif()

file(STRINGS "${LOG}" lines REGEX "\\.cpp\\.o")
set(keyed "")
foreach(line IN LISTS lines)
  # start, end, mtime, output, hash
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 start)
  list(GET fields 1 end)
  list(GET fields 3 out)
  if(NOT out MATCHES "/src/(.+)\\.o$")
    continue()
  endif()
  set(rel ${CMAKE_MATCH_1})
  math(EXPR weight "(${end} - ${start} - ${BASE} + 5) / 10 * 10")
  if(weight LESS 50)
    set(weight 50)
  endif()
  # Latest entry per source wins; sorted heaviest first below.
  math(EXPR padded "100000 + ${weight}")
  list(FILTER keyed EXCLUDE REGEX "\\|${rel}$")
  list(APPEND keyed "${padded}|${rel}")
endforeach()
list(SORT keyed ORDER DESCENDING)

set(text "set(KL_UNITY_WEIGHTS\n ")
set(width 1)
foreach(entry IN LISTS keyed)
  string(REGEX MATCH "^1([0-9]+)\\|(.*)$" _ "${entry}")
  math(EXPR weight "${CMAKE_MATCH_1}")
  set(item "${CMAKE_MATCH_2}=${weight}")
  string(LENGTH " ${item}" len)
  math(EXPR next "${width} + ${len}")
  if(next GREATER 100)
    string(APPEND text "\n ")
    set(width 1)
    math(EXPR next "${width} + ${len}")
  endif()
  string(APPEND text " ${item}")
  set(width ${next})
endforeach()
string(APPEND text ")")
message("${text}")
