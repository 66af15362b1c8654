# Spreads a target's sources over `jobs` unity batches of about equal compile
# time: longest first, each into the lightest batch so far. The weights are
# each source's cost in milliseconds with g++ at the level its part builds at
# (-O2, -O1 or -Og) beyond the shared headers (the time of its own object
# less the 0.48 s that the cheapest sources take, measured from Ninja's log of
# a build with one object per source, which measure_unity_weights.cmake turns
# into this list); sources not listed weigh 300.
set(KL_UNITY_WEIGHTS
  host/wire_input.cpp=960 host/wire_output.cpp=930 syntax/generics.cpp=840 syntax/children.cpp=810
  syntax/ty.cpp=610 lib/rewrite.cpp=580 walk/walk.cpp=580 syntax/expr_primary.cpp=560
  lib/impl_generics.cpp=550 syntax/expr_control.cpp=550 syntax/expr_unary.cpp=530
  lib/borrow_impl.cpp=520 syntax/path.cpp=520 syntax/lookahead.cpp=470 lib/kl_derive_impl.cpp=430
  syntax/sum_expr.cpp=410 syntax/pat.cpp=400 syntax/stmt.cpp=400 lib/copy_impl.cpp=360
  syntax/peek.cpp=360 syntax/item.cpp=350 syntax/expr.cpp=310 host/host.cpp=300
  syntax/sum_type.cpp=300 lib/attrs.cpp=290 syntax/box.cpp=280 syntax/cursor.cpp=280
  tokens/error.cpp=280 tokens/token.cpp=280 lib/field_conversion.cpp=260 tokens/escape.cpp=250
  syntax/sum_pat.cpp=230 syntax/visibility.cpp=230 syntax/sum_generics.cpp=210 syntax/attr.cpp=200
  tokens/build.cpp=190 tokens/ident.cpp=190 syntax/parse_back.cpp=170 syntax/sum_item.cpp=140
  syntax/print.cpp=110 lib/kl_derive.cpp=80 syntax/fold_generics_item.cpp=70
  syntax/fold_path_type.cpp=60 syntax/expected.cpp=50 syntax/fold_expr.cpp=50
  syntax/fold_pat_stmt.cpp=50 syntax/item_fields.cpp=50 syntax/list.cpp=50 syntax/result.cpp=50
  syntax/visit.cpp=50 visitor/type_visitor.cpp=50)

# Sources that instantiate mostly the same templates (the parts of the
# expression parser, of the rewriting walk): apart, each part compiles them
# again. A family whose parts together weigh no more than an average batch
# goes into one batch whole. "WEIGHT:PART,PART,...", WEIGHT measured by
# compiling one file that includes the parts.
set(KL_UNITY_FAMILIES
  "1100:syntax/expr_unary.cpp,syntax/expr_primary.cpp,syntax/expr_control.cpp"
  "300:syntax/fold_path_type.cpp,syntax/fold_generics_item.cpp,syntax/fold_expr.cpp,syntax/fold_pat_stmt.cpp")

# Sets weight_of_<path> for every listed source, in the caller's scope.
macro(kl_unity_weight_table)
  foreach(entry IN LISTS KL_UNITY_WEIGHTS)
    string(FIND "${entry}" "=" eq REVERSE)
    string(SUBSTRING "${entry}" 0 ${eq} rel)
    math(EXPR eq "${eq} + 1")
    string(SUBSTRING "${entry}" ${eq} -1 weight)
    set("weight_of_${rel}" ${weight})
  endforeach()
endmacro()

# Sets `out` to the listed weight of `rel` (a path under the source root), 300
# for a source not listed; after kl_unity_weight_table.
macro(kl_unity_source_weight rel out)
  set(${out} 300)
  if(DEFINED "weight_of_${rel}")
    set(${out} ${weight_of_${rel}})
  endif()
endmacro()

# The summed weight of a target's sources of `src_root`.
function(kl_unity_target_weight target src_root out)
  kl_unity_weight_table()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "^${src_root}/")
  set(total 0)
  foreach(src IN LISTS sources)
    file(RELATIVE_PATH rel ${src_root} ${src})
    kl_unity_source_weight(${rel} weight)
    math(EXPR total "${total} + ${weight}")
  endforeach()
  set(${out} ${total} PARENT_SCOPE)
endfunction()

# Shares `jobs` batches between targets compiled with different flags (so
# never in one batch), each at least one: every further batch goes to the
# target whose batches are heaviest so far, which makes the heaviest batch
# as light as it can be.
function(kl_unity_groups_shared src_root jobs)
  set(targets ${ARGN})
  set(weights "")
  set(counts "")
  foreach(target IN LISTS targets)
    kl_unity_target_weight(${target} ${src_root} w)
    list(APPEND weights ${w})
    list(APPEND counts 1)
  endforeach()
  list(LENGTH targets n)
  math(EXPR last "${n} - 1")
  math(EXPR spare "${jobs} - ${n}")
  while(spare GREATER 0)
    set(best 0)
    set(best_load -1)
    foreach(i RANGE ${last})
      list(GET weights ${i} w)
      list(GET counts ${i} k)
      math(EXPR load "${w} / ${k}")
      if(load GREATER best_load)
        set(best ${i})
        set(best_load ${load})
      endif()
    endforeach()
    list(GET counts ${best} k)
    math(EXPR k "${k} + 1")
    list(REMOVE_AT counts ${best})
    list(INSERT counts ${best} ${k})
    math(EXPR spare "${spare} - 1")
  endwhile()
  foreach(i RANGE ${last})
    list(GET targets ${i} target)
    list(GET counts ${i} k)
    kl_unity_groups(${target} ${src_root} ${k})
  endforeach()
endfunction()

function(kl_unity_groups target src_root jobs)
  kl_unity_weight_table()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "^${src_root}/")
  # Pair every source with its weight, as "WEIGHT|PATH" padded for sorting;
  # PATH is relative to `src_root`, or a family's paths joined by commas.
  set(keyed "")
  foreach(src IN LISTS sources)
    file(RELATIVE_PATH rel ${src_root} ${src})
    kl_unity_source_weight(${rel} weight)
    math(EXPR padded "100000 + ${weight}")
    list(APPEND keyed "${padded}|${rel}")
  endforeach()
  kl_unity_target_weight(${target} ${src_root} total)
  math(EXPR average "${total} / ${jobs}")
  foreach(family IN LISTS KL_UNITY_FAMILIES)
    string(REGEX MATCH "^([0-9]+):(.*)$" _ "${family}")
    set(weight ${CMAKE_MATCH_1})
    set(joined "${CMAKE_MATCH_2}")
    string(REPLACE "," ";" parts "${joined}")
    set(present TRUE)
    foreach(part IN LISTS parts)
      if(NOT "${src_root}/${part}" IN_LIST sources)
        set(present FALSE)
      endif()
    endforeach()
    if(present AND NOT weight GREATER average)
      foreach(part IN LISTS parts)
        list(FILTER keyed EXCLUDE REGEX "^[0-9]+\\|${part}$")
      endforeach()
      math(EXPR padded "100000 + ${weight}")
      list(APPEND keyed "${padded}|${joined}")
    endif()
  endforeach()
  list(SORT keyed ORDER DESCENDING)

  set(loads "")
  foreach(i RANGE 1 ${jobs})
    list(APPEND loads 0)
  endforeach()
  foreach(entry IN LISTS keyed)
    string(REGEX MATCH "^1([0-9]+)\\|(.*)$" _ "${entry}")
    math(EXPR weight "${CMAKE_MATCH_1}")
    string(REPLACE "," ";" rels "${CMAKE_MATCH_2}")
    # The lightest batch so far.
    set(best 0)
    set(index 0)
    list(GET loads 0 best_load)
    foreach(load IN LISTS loads)
      if(load LESS best_load)
        set(best ${index})
        set(best_load ${load})
      endif()
      math(EXPR index "${index} + 1")
    endforeach()
    math(EXPR best_load "${best_load} + ${weight}")
    list(REMOVE_AT loads ${best})
    list(INSERT loads ${best} ${best_load})
    foreach(rel IN LISTS rels)
      set_source_files_properties(${src_root}/${rel} TARGET_DIRECTORY ${target}
                                  PROPERTIES UNITY_GROUP "batch${best}")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
