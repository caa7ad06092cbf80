# ql_library(<name> [DEPENDS <lib>...] [EXCLURE <source>...])
# One static library per layout folder, built from every source below it
# except the EXCLURE ones (a program's main beside its library).
# The include root is the source root, so headers are included as
# "framework/base/Chaine.h", "platform/base/ErreurPlateforme.h"...
# The sources are compiled in unity batches of QL_SOURCES_PAR_UNITE files:
# a batch parses the shared headers once for all its files. What a file keeps
# to itself therefore reaches the next files of its batch; the CTest
# UnitesGroupees (scripts/verifier-unites-groupees.py) keeps that harmless
# (see "Where a new file goes" in HACKING.md).
set(QL_SOURCES_PAR_UNITE 32 CACHE STRING "Library sources compiled together in one unit (0: each alone)")
function(ql_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLURE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(exclue IN LISTS ARG_EXCLURE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${exclue})
  endforeach()
  add_library(${name} STATIC ${sources})
  if(QL_SOURCES_PAR_UNITE GREATER 0)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QL_SOURCES_PAR_UNITE})
  endif()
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

# ql_test(<name> [DEPENDS <lib>...] [ISOLES <pattern>...]): one GoogleTest
# executable from every source of the calling folder, registered with CTest
# in shards of at most QL_TESTS_PAR_TRANCHE tests, one process per shard
# (cmake/QlTranchesTests.cmake writes the entries after each link). Tests
# matching an ISOLES pattern ("Suite.Test" or "Suite.*") run each in a
# process of its own: those that change what the process holds for good, or
# that fail beside other tests, or that are long alone (each entry, shard or
# isolated test, may take 300 s). The sources are compiled in unity batches of
# QL_TESTS_PAR_UNITE files: one batch parses GoogleTest and the framework's
# headers once for all its files, most of a test unit's cost. Each test file
# therefore keeps its local helpers in a namespace named after the file (see
# "Tests" in HACKING.md); a file that cannot share a unit is marked
# SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt, with the reason.
set(QL_TESTS_PAR_TRANCHE 100 CACHE STRING "Most tests of one program that CTest runs in one process")
set(QL_TESTS_PAR_UNITE 32 CACHE STRING "Test sources compiled together in one unit (0: each alone)")
function(ql_test name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;ISOLES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  if(QL_TESTS_PAR_UNITE GREATER 0)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QL_TESTS_PAR_UNITE})
  endif()
  ql_lier_unites(${name} ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE GTest::gmock GTest::gtest_main)
  # A position-dependent program: a sanitized PIE carries millions of
  # relative relocations (the sanitizers' static data), which the loader
  # applies, page by page, at every start of the program.
  target_link_options(${name} PRIVATE -no-pie)
  # The fixtures folder reaches the tests through the environment
  # (ENVIRONNEMENT), not the compile line, so that objects stay the same
  # from any clone.
  set(entrees ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  list(JOIN ARG_ISOLES ":" isoles)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAMME=$<TARGET_FILE:${name}> -D NOM=${name}
            -D SORTIE=${entrees} "-DISOLES=${isoles}"
            -D TESTS_PAR_TRANCHE=${QL_TESTS_PAR_TRANCHE} -D DUREE_TRANCHE=300 -D DUREE_ISOLE=300
            -D ENVIRONNEMENT=QL_FIXTURES_DIR=${PROJECT_SOURCE_DIR}/tests/fixtures
            -P ${PROJECT_SOURCE_DIR}/cmake/QlTranchesTests.cmake
    BYPRODUCTS ${entrees}
    VERBATIM)
  # Read by CTest; before the first link, one entry that fails and says so.
  set(inclusion ${CMAKE_CURRENT_BINARY_DIR}/${name}_inclusion.cmake)
  file(WRITE ${inclusion}
    "if(EXISTS [==[${entrees}]==])\n"
    "  include([==[${entrees}]==])\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${inclusion})
endfunction()

# ql_bench(<name> [DEPENDS <lib>...]): one Google Benchmark program from
# <name>.cpp of the calling folder, with the shared main of Principal.cpp
# (the programs' memory settings), compiled once for all. Benchmarks are
# timed, so they are not registered with CTest: run them by hand in a Release
# build.
function(ql_bench name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  if(NOT TARGET ql_bench_principal)
    add_library(ql_bench_principal OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/Principal.cpp)
    target_link_libraries(ql_bench_principal PRIVATE platform benchmark::benchmark)
  endif()
  add_executable(${name} ${name}.cpp)
  ql_lier_unites(${name} ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE ql_bench_principal benchmark::benchmark)
endfunction()

# ql_ressources_programme(<library> <manifest>): the program resources that
# the manifest lists ("<name> TAB <file>" lines, framework/ressources/
# RessourcesProgramme.h), embedded into the library by a source that
# cmake/QlRessourcesProgramme.cmake generates under
# <build>/<library>/genere/<library>/; it is made again when the manifest,
# a file it lists or the script changes, and rewritten only when it differs.
function(ql_ressources_programme bibliotheque manifeste)
  get_filename_component(manifeste ${manifeste} ABSOLUTE)
  get_filename_component(dossier ${manifeste} DIRECTORY)
  file(STRINGS ${manifeste} lignes ENCODING UTF-8)
  set(fichiers "")
  foreach(ligne IN LISTS lignes)
    if(ligne MATCHES "^[^#\t][^\t]*\t([^\t]+)$")
      list(APPEND fichiers ${dossier}/${CMAKE_MATCH_1})
    endif()
  endforeach()
  # A file added to the manifest joins the dependencies at the next
  # configuration, which the manifest's change starts.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifeste})
  set(sortie ${CMAKE_CURRENT_BINARY_DIR}/genere/${bibliotheque}/RessourcesProgramme.cpp)
  add_custom_command(
    OUTPUT ${sortie}
    COMMAND ${CMAKE_COMMAND} -D MANIFESTE=${manifeste} -D SORTIE=${sortie} -D TABLE=${bibliotheque}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/QlRessourcesProgramme.cmake
    DEPENDS ${manifeste} ${fichiers} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/QlRessourcesProgramme.cmake
    COMMENT "Embedding the program resources of ${bibliotheque}"
    VERBATIM)
  # Alone in its unit: large, and its names are the same in every library.
  set_source_files_properties(${sortie} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_sources(${bibliotheque} PRIVATE ${sortie})
endfunction()
