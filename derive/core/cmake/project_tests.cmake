# The rest of the project as CTest tests.
#
# The Rust side, run with cargo from the workspace root: the crates' tests (end
# to end through rustc, compile-fail cases included), the example program, and
# the packaging of the adapter with its verifying build. Cargo builds into this
# build tree, so separate build trees never share locks.
# Rustup's cargo before the system's; an unset CARGO_HOME must not hint `/bin`.
set(KL_CARGO_HINTS "$ENV{HOME}/.cargo/bin")
if(DEFINED ENV{CARGO_HOME})
  list(PREPEND KL_CARGO_HINTS "$ENV{CARGO_HOME}/bin")
endif()
find_program(KL_CARGO cargo HINTS ${KL_CARGO_HINTS} REQUIRED)
get_filename_component(KL_CARGO_BIN "${KL_CARGO}" DIRECTORY)
get_filename_component(KL_WORKSPACE "${PROJECT_SOURCE_DIR}/../.." ABSOLUTE)

set(KL_CARGO_ENV
    "CARGO_TARGET_DIR=${CMAKE_BINARY_DIR}/cargo-target"
    "PATH=${KL_CARGO_BIN}:$ENV{PATH}")

function(kl_cargo_test name)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -E env ${KL_CARGO_ENV} ${KL_CARGO} ${ARGN}
           WORKING_DIRECTORY "${KL_WORKSPACE}")
  # One cargo at a time per target folder; the first one builds the core.
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK cargo TIMEOUT 1800)
endfunction()

kl_cargo_test(cargo.test test --workspace)
kl_cargo_test(cargo.example run -p kelplend-example)
kl_cargo_test(cargo.package package -p kelplend-derive --allow-dirty)
# Both packages carry the licences and their README.
add_test(NAME cargo.package_files
         COMMAND ${CMAKE_COMMAND} -E env ${KL_CARGO_ENV} ${CMAKE_COMMAND} -DCARGO=${KL_CARGO}
                 "-DPACKAGES=kelplend-derive;kelplend"
                 "-DFILES=LICENSE-APACHE;LICENSE-MIT;README.md"
                 -P "${CMAKE_CURRENT_LIST_DIR}/package_files_test.cmake"
         WORKING_DIRECTORY "${KL_WORKSPACE}")
# kelplend-expand installed with cargo, built in the same target folder, prints
# the crates' version (the derive's, which the CMake build of the tool reads).
file(STRINGS "${KL_WORKSPACE}/derive/Cargo.toml" KL_CRATE_VERSION
     REGEX "^version = \"[^\"]+\"$" LIMIT_COUNT 1)
string(REGEX REPLACE "^version = \"([^\"]+)\"$" "\\1" KL_CRATE_VERSION "${KL_CRATE_VERSION}")
add_test(NAME cargo.install_expand
         COMMAND ${CMAKE_COMMAND} -E env ${KL_CARGO_ENV} ${CMAKE_COMMAND} -DCARGO=${KL_CARGO}
                 "-DROOT=${CMAKE_BINARY_DIR}/expand-install" "-DVERSION=${KL_CRATE_VERSION}"
                 "-DSUFFIX=${CMAKE_EXECUTABLE_SUFFIX}"
                 -P "${CMAKE_CURRENT_LIST_DIR}/install_tool_test.cmake"
         WORKING_DIRECTORY "${KL_WORKSPACE}")
set_tests_properties(cargo.install_expand PROPERTIES RESOURCE_LOCK cargo TIMEOUT 1800)

# The runtime in each combination of its features, and a `#![no_std]` crate
# with its own panic handler built against it without `std`, with and without
# `alloc`: a workspace of its own, since the root's members turn `std` on.
foreach(features none alloc std derive alloc,derive std,derive)
  if(features STREQUAL "none")
    set(selected)
  else()
    set(selected --features ${features})
  endif()
  string(REPLACE "," "_" name "${features}")
  kl_cargo_test(cargo.features.${name} build -p kelplend --no-default-features ${selected})
endforeach()
set(KL_NO_STD_USER --manifest-path kelplend/tests/no_std_user/Cargo.toml)
kl_cargo_test(cargo.no_std build ${KL_NO_STD_USER})
kl_cargo_test(cargo.no_std.alloc build ${KL_NO_STD_USER} --features alloc)

# Without a C++20 compiler the derive's build stops with one line saying what
# to install: no compiler at all, and one held to an older standard.
foreach(case "no_compiler|CXX=/nonexistent|`/nonexistent` was not found"
             "old_standard|CXXFLAGS=-std=c++17|`[^`]+` with CXXFLAGS `-std=c\\+\\+17` is not one")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 setting)
  list(GET case 2 wording)
  add_test(NAME cargo.${name}
           COMMAND ${CMAKE_COMMAND} -E env "CARGO_TARGET_DIR=${CMAKE_BINARY_DIR}/cargo-${name}"
                   "PATH=${KL_CARGO_BIN}:$ENV{PATH}" ${setting} ${KL_CARGO} build -p kelplend-derive
           WORKING_DIRECTORY "${KL_WORKSPACE}")
  set_tests_properties(cargo.${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "error: kelplend-derive needs a C\\+\\+20 compiler to build its engine, and ${wording}: install"
    TIMEOUT 600)
endforeach()

# The other CMake projects of the repository (the tools), each built and
# tested in a tree of its own with the same build type and flags.
cmake_host_system_information(RESULT KL_JOBS QUERY NUMBER_OF_LOGICAL_CORES)
foreach(project tools)
  if(EXISTS "${KL_WORKSPACE}/${project}/CMakeLists.txt")
    add_test(NAME ${project}
             COMMAND ${CMAKE_COMMAND} "-DSOURCE=${KL_WORKSPACE}/${project}"
                     "-DBINARY=${CMAKE_BINARY_DIR}/${project}-build"
                     "-DBUILD_TYPE=${CMAKE_BUILD_TYPE}" "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
                     "-DJOBS=${KL_JOBS}" -P "${CMAKE_CURRENT_LIST_DIR}/subproject_test.cmake")
    set_tests_properties(${project} PROPERTIES TIMEOUT 1800)
  endif()
endforeach()
