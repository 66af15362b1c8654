# Spreads a target's sources over `jobs` unity batches of about equal compile
# time: longest first, each into the lightest batch so far. The weights are
# each source's rough cost (tenths of a second at -O2) on top of the shared
# headers, which a batch compiles once; sources not listed weigh 5.
set(KL_UNITY_WEIGHTS
  syntax/expr.cpp=90 syntax/fold.cpp=80 syntax/print.cpp=45 syntax/generics.cpp=60
  host/wire.cpp=50 syntax/pat.cpp=45 syntax/item.cpp=45 syntax/sum_expr.cpp=45
  syntax/ty.cpp=40 syntax/path.cpp=40 syntax/stmt.cpp=35 syntax/sum_type.cpp=30
  syntax/sum_pat.cpp=30 syntax/visit.cpp=30 lib/impl_generics.cpp=25 syntax/sum_item.cpp=20
  syntax/sum_generics.cpp=20 lib/borrow_impl.cpp=20 lib/kl_derive_impl.cpp=20
  syntax/attr.cpp=15 walk/walk.cpp=15 lib/copy_impl.cpp=15
  syntax/parse_back.cpp=15 lib/field_conversion.cpp=13 lib/rewrite.cpp=12)

function(kl_unity_groups target src_root jobs)
  get_target_property(sources ${target} SOURCES)
  # Pair every source with its weight, as "WEIGHT|PATH" padded for sorting.
  set(keyed "")
  foreach(src IN LISTS sources)
    file(RELATIVE_PATH rel ${src_root} ${src})
    set(weight 5)
    foreach(entry IN LISTS KL_UNITY_WEIGHTS)
      if(entry MATCHES "^${rel}=([0-9]+)$")
        set(weight ${CMAKE_MATCH_1})
      endif()
    endforeach()
    math(EXPR padded "100000 + ${weight}")
    list(APPEND keyed "${padded}|${src}")
  endforeach()
  list(SORT keyed ORDER DESCENDING)

  set(loads "")
  foreach(i RANGE 1 ${jobs})
    list(APPEND loads 0)
  endforeach()
  foreach(entry IN LISTS keyed)
    string(REGEX MATCH "^1([0-9]+)\\|(.*)$" _ "${entry}")
    math(EXPR weight "${CMAKE_MATCH_1}")
    set(src "${CMAKE_MATCH_2}")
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
    set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "batch${best}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
