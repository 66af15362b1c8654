# Prints sources.txt with the weights measured from a build with one object
# per source: each object's time in Ninja's log less BASE milliseconds (the
# cost of the shared headers, which a batch pays once), rounded to 10 ms, at
# least 50. Sources without an object in the log keep their weight; families
# and the batch size are left as they are. Build first, on a quiet machine:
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
foreach(line IN LISTS lines)
  # start, end, mtime, output, hash; the latest entry per source wins.
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 start)
  list(GET fields 1 end)
  list(GET fields 3 out)
  if(NOT out MATCHES "/src/(.+)\\.o$")
    continue()
  endif()
  math(EXPR weight "(${end} - ${start} - ${BASE} + 5) / 10 * 10")
  if(weight LESS 50)
    set(weight 50)
  endif()
  set("weight_of_${CMAKE_MATCH_1}" ${weight})
endforeach()

# Every line of the list again, a source's weight replaced where measured.
get_filename_component(list_file "${CMAKE_CURRENT_LIST_DIR}/../sources.txt" ABSOLUTE)
file(STRINGS "${list_file}" entries)
set(text "")
foreach(entry IN LISTS entries)
  set(rel "")
  if(entry MATCHES "^(hot|cold|rest) +([^ ]+) +[0-9]+$")
    set(part ${CMAKE_MATCH_1})
    set(rel ${CMAKE_MATCH_2})
  endif()
  if(rel AND DEFINED "weight_of_${rel}")
    string(LENGTH "${part}" part_len)
    string(LENGTH "${rel}" rel_len)
    math(EXPR pad1 "6 - ${part_len}")
    math(EXPR pad2 "32 - ${rel_len}")
    string(REPEAT " " ${pad1} gap1)
    string(REPEAT " " ${pad2} gap2)
    set(entry "${part}${gap1}${rel}${gap2}${weight_of_${rel}}")
  endif()
  string(APPEND text "${entry}\n")
endforeach()
message("${text}")
