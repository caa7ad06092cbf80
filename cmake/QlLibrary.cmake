# ql_library(<name> [DEPENDS <lib>...])
# One static library per layout folder, built from every source below it.
# The include root is the source root, so headers are included as
# "framework/base/Chaine.h", "platform/ErreurPlateforme.h"...
function(ql_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# ql_lier_unites(<executable> <lib>...): links the project's libraries whole,
# so that every unit's initialisation (declarations of classes, metadata and
# services made by static objects) runs even when nothing refers to the unit.
# List them lowest first: the last one is linked and brings the others along
# (a library may appear only once on the line); each one listed is kept whole.
function(ql_lier_unites cible)
  list(GET ARGN -1 plus_haute)
  target_link_libraries(${cible} PRIVATE ${plus_haute})
  foreach(bibliotheque ${ARGN})
    set_property(TARGET ${cible} PROPERTY LINK_LIBRARY_OVERRIDE_${bibliotheque} WHOLE_ARCHIVE)
  endforeach()
endfunction()

# ql_test(<name> [DEPENDS <lib>...]): one GoogleTest executable from every
# source of the calling folder, registered with CTest.
function(ql_test name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  ql_lier_unites(${name} ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE GTest::gmock GTest::gtest_main)
  # The fixtures folder reaches the tests through the environment, not the
  # compile line, so that objects stay the same from any clone.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QL_FIXTURES_DIR=${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()

# ql_bench(<name> [DEPENDS <lib>...]): one Google Benchmark program from
# <name>.cpp of the calling folder, with the shared main of Principal.cpp
# (the programs' memory settings). Benchmarks are timed, so they are not
# registered with CTest: run them by hand in a Release build.
function(ql_bench name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_executable(${name} ${name}.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Principal.cpp)
  ql_lier_unites(${name} ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark)
endfunction()
