# Helpers that give every folder the same shape: one static library per folder, one test program
# per test folder, one benchmark program per heavy pass.

set(VH_WARNINGS -Wall -Wextra)

# vh_library(<name> SOURCES ... [DEPS ...] [ENGINE])
# ENGINE: the library belongs in libVhCadEngine.so (its exported functions must reach it).
function(vh_library name)
  cmake_parse_arguments(A "ENGINE" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    # Header-only layer: an interface target that carries its dependencies.
    add_library(${name} INTERFACE)
    if(A_DEPS)
      target_link_libraries(${name} INTERFACE ${A_DEPS})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VH_WARNINGS})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
  if(A_ENGINE)
    set_property(GLOBAL APPEND PROPERTY VH_ENGINE_LIBS ${name})
  endif()
endfunction()

# vh_test(<name> SOURCES ... DEPS ...): a GoogleTest program, each case its own ctest entry.
function(vh_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VH_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VHCAD_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# vh_bench(<name> SOURCES ... DEPS ...): a Google Benchmark program (not run by ctest).
function(vh_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VH_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
