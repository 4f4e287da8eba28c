# Helpers that give every folder the same shape: one static library per folder, one test program
# per test folder, one benchmark program per heavy pass.

set(VH_WARNINGS -Wall -Wextra)

# Precompiled headers: the standard library headers that most files include, and GoogleTest for
# the tests, are parsed once per build into a holder target whose header every library and every
# test program reuses, instead of once per file. Only third-party headers go in: a file's own
# includes still say what it uses.
set(VH_PCH_STD <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstring> <functional>
    <map> <memory> <mutex> <optional> <set> <string> <string_view> <unordered_map> <utility>
    <vector>)
# Test code is compiled at -O1 (the engine it tests keeps the build's optimisation): it runs
# once and mostly calls the engine, and optimising the test bodies was half of a test file's
# compile time.
set(VH_TEST_OPT -O1)
# C files (the C interface's header checks) take no C++ header.
function(vh_skip_pch_for_c)
  foreach(source IN LISTS ARGN)
    if(source MATCHES "\\.c$")
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
add_library(vh_pch_std OBJECT ${CMAKE_CURRENT_LIST_DIR}/empty.cpp)
target_compile_options(vh_pch_std PRIVATE ${VH_WARNINGS})
target_precompile_headers(vh_pch_std PRIVATE ${VH_PCH_STD})
# An executable like the test programs, so that its header is made position-independent the same
# way (-fPIE) as theirs.
add_executable(vh_pch_test ${CMAKE_CURRENT_LIST_DIR}/empty.cpp)
target_compile_options(vh_pch_test PRIVATE ${VH_WARNINGS} ${VH_TEST_OPT})
target_link_libraries(vh_pch_test PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
target_precompile_headers(vh_pch_test PRIVATE ${VH_PCH_STD} <gtest/gtest.h> <gmock/gmock.h>)

# vh_include_folder(<target>): the target's own headers, and only them, to the target and to
# whatever links it. The code names a header by its path below platform/ or src/
# ("od/db/OdDbObject.h", "geometry/planar/wall_edge.h"), so each target gets a tree of its own in
# the build folder that holds one link, that path's folder, to its source folder. A file that
# includes a header of a target it does not link fails to build.
function(vh_include_folder target)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "^(platform|src)/" "" prefix ${folder})
  set(tree ${CMAKE_BINARY_DIR}/include-tree/${target})
  get_filename_component(parent ${tree}/${prefix} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${tree}/${prefix} SYMBOLIC)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${tree})
  else()
    target_include_directories(${target} PUBLIC ${tree})
  endif()
endfunction()

# vh_library(<name> SOURCES ... [DEPS ...] [ENGINE])
# ENGINE: the library belongs in libVhCadEngine.so (its exported functions must reach it).
# DEPS: the targets whose headers and code it uses; it sees no other target's headers.
function(vh_library name)
  cmake_parse_arguments(A "ENGINE" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    # Header-only layer: an interface target that carries its dependencies.
    add_library(${name} INTERFACE)
    if(A_DEPS)
      target_link_libraries(${name} INTERFACE ${A_DEPS})
    endif()
    vh_include_folder(${name})
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VH_WARNINGS})
  target_precompile_headers(${name} REUSE_FROM vh_pch_std)
  vh_skip_pch_for_c(${A_SOURCES})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
  vh_include_folder(${name})
  if(A_ENGINE)
    set_property(GLOBAL APPEND PROPERTY VH_ENGINE_LIBS ${name})
  endif()
endfunction()

# vh_program_defaults(<target>): what every program of the build carries: in the sanitized build
# the sanitizer runtime's defaults (cmake/sanitizer_defaults.c says why).
function(vh_program_defaults target)
  if(VHCAD_SANITIZE)
    set(defaults ${VH_CMAKE_DIR}/sanitizer_defaults.c)
    target_sources(${target} PRIVATE ${defaults})
    set_source_files_properties(${defaults} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
set(VH_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# vh_test(<name> SOURCES ... DEPS ...): a GoogleTest program, each case its own ctest entry.
function(vh_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  vh_program_defaults(${name})
  target_compile_options(${name} PRIVATE ${VH_WARNINGS} ${VH_TEST_OPT})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM vh_pch_test)
  vh_skip_pch_for_c(${A_SOURCES})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VHCAD_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# vh_bench(<name> SOURCES ... DEPS ...): a Google Benchmark program (not run by ctest).
function(vh_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VH_WARNINGS})
  # bench/bench_main.cpp: the library's main, with CSV rows that may count different things.
  target_link_libraries(${name} PRIVATE ${A_DEPS} vh_bench_main benchmark::benchmark)
endfunction()
