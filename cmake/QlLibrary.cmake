# ql_library(<name> [DEPENDS <lib>...] [EXCLURE <source>...] [OCTETS <bytes>]
#            [ENTETES <header>...])
# One static library per layout folder, built from every source below it
# except the EXCLURE ones (a program's main beside its library). OCTETS
# replaces QL_OCTETS_PAR_UNITE for this library; ENTETES adds headers (from
# the source root) that most of its units include to its precompiled header.
# The include root is the source root, so headers are included as
# "framework/base/Chaine.h", "platform/base/ErreurPlateforme.h"...
# The sources are compiled in unity batches (ql_grouper_unites): a batch
# parses the shared headers once for all its files. What a file keeps to
# itself therefore reaches the next files of its batch; the CTest
# UnitesGroupees (scripts/verifier-unites-groupees.py) keeps that harmless
# (see "Where a new file goes" in HACKING.md).
set(QL_SOURCES_PAR_UNITE 32 CACHE STRING "Library sources compiled together in one unit (0: each alone)")
# A unit's memory grows with the code it holds: a batch of 32 of the
# controller's files or tests takes the compiler to about 2 GiB (clang with
# the sanitizers, g++ optimising), and cutting such batches down to 1 GiB
# costs 40 to 70% more CPU time on them (the headers parsed and the inline
# functions generated once more per unit). A batch is also closed before it passes this many
# bytes of source, 0 for no such bound: a machine short of memory sets it
# (about 60000 for the controller at 1 GiB, 120000 for the other libraries,
# 96000 and 140000 for their tests) rather than running fewer jobs.
set(QL_OCTETS_PAR_UNITE 0 CACHE STRING "Most bytes of library source in one unit (0: no bound)")
set(QL_OCTETS_TESTS_PAR_UNITE 0 CACHE STRING "Most bytes of test source in one unit (0: no bound)")

# ql_grouper_unites(<target> <most files> <most bytes> <source>...): puts the
# sources in unity batches in their order (the glob's, sorted), each of at
# most <most files> files and <most bytes> bytes of source (0: no bound); 0
# files compiles each alone. A batch ends where a batch of <most files> alone
# would end too, so that two files only share a unit when they also would
# without the byte bound. A source whose property QL_LOT_AVEC names another
# source of the target (from the calling folder) is compiled in that one's
# batch instead, still counted where it lies, so that the other batches
# keep their files: a folder's CMakeLists.txt moves so a file that would
# take its batch past the compiler's memory into a lighter one.
function(ql_grouper_unites cible max_fichiers max_octets)
  if(NOT max_fichiers GREATER 0)
    return()
  endif()
  set(groupe 0)
  set(octets 0)
  set(fichiers 0)
  set(rang 0)
  foreach(source IN LISTS ARGN)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    file(SIZE ${source} taille)
    math(EXPR debut_lot "${rang} % ${max_fichiers}")
    math(EXPR total "${octets} + ${taille}")
    if(fichiers GREATER 0 AND (debut_lot EQUAL 0 OR (max_octets GREATER 0 AND total GREATER max_octets)))
      math(EXPR groupe "${groupe} + 1")
      set(octets 0)
      set(fichiers 0)
    endif()
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${cible}_${groupe})
    math(EXPR octets "${octets} + ${taille}")
    math(EXPR fichiers "${fichiers} + 1")
    math(EXPR rang "${rang} + 1")
  endforeach()
  foreach(source IN LISTS ARGN)
    get_source_file_property(avec ${source} QL_LOT_AVEC)
    if(avec)
      get_source_file_property(lot ${avec} UNITY_GROUP)
      if(NOT lot OR NOT ${CMAKE_CURRENT_SOURCE_DIR}/${avec} IN_LIST ARGN)
        message(FATAL_ERROR "${source}: QL_LOT_AVEC ${avec} is no source of ${cible}")
      endif()
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${lot})
    endif()
  endforeach()
  math(EXPR unites "${groupe} + 1")
  set_target_properties(${cible} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP QL_UNITES ${unites})
endfunction()

# The headers that nearly every unit includes, compiled once per target into
# a precompiled header (ql_entetes_precompiles): the standard library's, and
# the framework's base (strings, classes, formats, serialisation, the
# invocable services' declarations) above platform. Only headers every
# target that gets them links for: the platform library and its tests get the
# standard ones alone. ccache reuses such units with the sloppiness set in
# cmake/QlOptions.cmake.
set(QL_ENTETES_STANDARD
    <algorithm> <array> <atomic> <bit> <chrono> <compare> <condition_variable> <cstddef>
    <cstdint> <cstring> <deque> <exception> <filesystem> <fstream> <functional>
    <initializer_list> <limits> <map> <memory> <mutex> <optional> <random> <set>
    <source_location> <span> <sstream> <stdexcept> <string> <string_view> <thread> <tuple>
    <type_traits> <typeindex> <typeinfo> <unordered_map> <utility> <vector>)
set(QL_ENTETES_FRAMEWORK
    ${PROJECT_SOURCE_DIR}/framework/base/Format.h
    ${PROJECT_SOURCE_DIR}/framework/valeurs/Type_DateTime.h
    ${PROJECT_SOURCE_DIR}/platform/boucle/Thread.h
    ${PROJECT_SOURCE_DIR}/framework/serialisation/ObjetSerialisable.h
    ${PROJECT_SOURCE_DIR}/framework/objets/ObjetInterfacableExtensible.h
    ${PROJECT_SOURCE_DIR}/framework/invocation/services/DeclarationServiceInvocable.h)
option(QL_ENTETES_PRECOMPILES "Precompile the headers shared by every unit of a target" ON)
# g++ writes a precompiled header of these headers in 6 to 13 CPU-s (30 with
# the larger lists of ENTETES) and saves 1 to 3.5 s on each unit that reads
# it: a target compiled in fewer unity units than this gets none (its units
# parse the headers themselves). clang's precompiled header pays from one
# unit on.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(QL_UNITES_ENTETES_PRECOMPILES_DEFAUT 5)
else()
  set(QL_UNITES_ENTETES_PRECOMPILES_DEFAUT 1)
endif()
set(QL_UNITES_ENTETES_PRECOMPILES ${QL_UNITES_ENTETES_PRECOMPILES_DEFAUT} CACHE STRING
    "Fewest unity units of a target for which its headers are precompiled")

# ql_entetes_precompiles(<target> [FRAMEWORK] [AUTRES <header>...]): the
# standard headers, the framework's when FRAMEWORK is given, then the
# others; none for a target of fewer than QL_UNITES_ENTETES_PRECOMPILES
# unity units (a target built without unity batches, such as the benches'
# shared main, always gets them).
function(ql_entetes_precompiles cible)
  cmake_parse_arguments(ARG "FRAMEWORK" "" "AUTRES" ${ARGN})
  if(NOT QL_ENTETES_PRECOMPILES)
    return()
  endif()
  get_target_property(unites ${cible} QL_UNITES)
  if(unites AND unites LESS QL_UNITES_ENTETES_PRECOMPILES)
    return()
  endif()
  set(entetes ${QL_ENTETES_STANDARD})
  if(ARG_FRAMEWORK)
    list(APPEND entetes ${QL_ENTETES_FRAMEWORK})
  endif()
  foreach(entete IN LISTS ARG_AUTRES)
    if(entete MATCHES "^<")
      list(APPEND entetes ${entete})
    else()
      list(APPEND entetes ${PROJECT_SOURCE_DIR}/${entete})
    endif()
  endforeach()
  # CMake gives the header it generates the time of one of the listed headers
  # (so that ccache can reuse the precompiled header), so after a change of
  # the list that header can look older than the precompiled one, which would
  # not be built again. The list goes into a header of ours, rewritten only
  # when it changes, that the precompiled header depends on as on any header
  # it includes.
  set(contenu "")
  foreach(entete IN LISTS entetes)
    if(entete MATCHES "^<")
      string(APPEND contenu "#include ${entete}\n")
    else()
      string(APPEND contenu "#include \"${entete}\"\n")
    endif()
  endforeach()
  set(liste ${CMAKE_CURRENT_BINARY_DIR}/${cible}_entetes_precompiles.h)
  file(CONFIGURE OUTPUT ${liste} CONTENT "${contenu}" @ONLY)
  target_precompile_headers(${cible} PRIVATE ${liste})
endfunction()

function(ql_library name)
  cmake_parse_arguments(ARG "" "OCTETS" "DEPENDS;EXCLURE;ENTETES" ${ARGN})
  if(NOT ARG_OCTETS)
    set(ARG_OCTETS ${QL_OCTETS_PAR_UNITE})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(exclue IN LISTS ARG_EXCLURE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${exclue})
  endforeach()
  add_library(${name} STATIC ${sources})
  ql_grouper_unites(${name} ${QL_SOURCES_PAR_UNITE} ${ARG_OCTETS} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  if(name STREQUAL "platform")
    ql_entetes_precompiles(${name})
  else()
    ql_entetes_precompiles(${name} FRAMEWORK AUTRES ${ARG_ENTETES})
  endif()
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

# ql_test(<name> [DEPENDS <lib>...] [ISOLES <pattern>...] [OCTETS <bytes>]
#         [ENTETES <header>...] [SELECTION_RELEASE <glob>...]
#         [PAR_UNITE_SELECTION <files>] [OCTETS_SELECTION <bytes>]
#         [HORS <source>...]): one GoogleTest
# executable from every source of the calling folder but those HORS names
# (helpers compiled once elsewhere, for several programs) (OCTETS and ENTETES as
# for ql_library; in the Release run's selection, QL_TESTS_SELECTION_RELEASE,
# only the sources that the SELECTION_RELEASE globs name, in batches of at
# most PAR_UNITE_SELECTION files and OCTETS_SELECTION bytes when given),
# registered with CTest
# in shards of at most QL_TESTS_PAR_TRANCHE tests (TESTS_PAR_TRANCHE for a
# program whose tests mostly wait on outside programs), one process per shard
# (cmake/QlTranchesTests.cmake writes the entries after each link). Tests
# matching an ISOLES pattern ("Suite.Test" or "Suite.*") run each in a
# process of its own: those that change what the process holds for good, or
# that fail beside other tests, or that are long alone (each entry, shard or
# isolated test, may take 300 s). A shard holds about QL_COUT_TRANCHE_MS of
# the tests' measured costs (couts-tests.txt), so that no entry of the
# sanitized run costs much more than 10 CPU-seconds: a shard's CPU time is
# 0.8 to 0.9 of its measured milliseconds, and one more process costs a
# test program 0.1 to 0.3 CPU-seconds to start. The sources are compiled in
# unity batches of at most QL_TESTS_PAR_UNITE files and QL_OCTETS_TESTS_PAR_UNITE bytes
# (ql_grouper_unites), over a precompiled header of GoogleTest's and the
# framework's headers. Each test file
# therefore keeps its local helpers in a namespace named after the file (see
# "Tests" in HACKING.md); a file that cannot share a unit is marked
# SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt, with the reason.
set(QL_TESTS_PAR_TRANCHE 100 CACHE STRING "Most tests of one program that CTest runs in one process")
set(QL_COUT_TRANCHE_MS 8000 CACHE STRING "Measured milliseconds of tests that CTest runs in one process, about")
set(QL_TESTS_PAR_UNITE 32 CACHE STRING "Test sources compiled together in one unit (0: each alone)")
set(QL_OPTIMISATION_TESTS_RELEASE -O0 CACHE STRING "Optimisation of the test programs' own sources in Release")
set(QL_DEBOGAGE_TESTS "" CACHE STRING "Debug information of the test programs' own sources in Debug (empty: as the libraries)")
option(QL_TESTS_SELECTION_RELEASE "Build only the tests the Release run is for (tests/CMakeLists.txt)" OFF)
# ql_options_code_tests(<target>): in the sanitized build, the tests' own
# sources go without UBSan's null and alignment checks (tests/README.md):
# checking each access of -O0 test code was a sixth of a test unit's compile
# and a quarter of its memory. The libraries keep every check, and ASan's
# use-after-scope stays on everywhere (off, it saved 1-3 % more).
set(QL_SANITISEURS_CODE_TESTS -fno-sanitize=null,alignment)
function(ql_options_code_tests cible)
  if(QL_SANITIZERS)
    target_compile_options(${cible} PRIVATE ${QL_SANITISEURS_CODE_TESTS})
  endif()
endfunction()
function(ql_test name)
  cmake_parse_arguments(ARG "" "OCTETS;PAR_UNITE_SELECTION;OCTETS_SELECTION;TESTS_PAR_TRANCHE;ORDRE" "DEPENDS;ISOLES;ENTETES;SELECTION_RELEASE;HORS"
                        ${ARGN})
  if(NOT ARG_OCTETS)
    set(ARG_OCTETS ${QL_OCTETS_TESTS_PAR_UNITE})
  endif()
  if(NOT ARG_TESTS_PAR_TRANCHE)
    set(ARG_TESTS_PAR_TRANCHE ${QL_TESTS_PAR_TRANCHE})
  endif()
  set(par_unite ${QL_TESTS_PAR_UNITE})
  if(QL_TESTS_SELECTION_RELEASE AND ARG_SELECTION_RELEASE)
    set(sources "")
    foreach(motif IN LISTS ARG_SELECTION_RELEASE)
      file(GLOB retenues CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${motif})
      if(NOT retenues)
        message(FATAL_ERROR "ql_test(${name}): SELECTION_RELEASE ${motif} names no source")
      endif()
      list(APPEND sources ${retenues})
    endforeach()
    list(REMOVE_DUPLICATES sources)
    list(SORT sources)
    # The selection's few units under g++, which takes more memory per test
    # than clang, get bounds of their own so that none passes 1 GiB.
    if(ARG_PAR_UNITE_SELECTION)
      set(par_unite ${ARG_PAR_UNITE_SELECTION})
    endif()
    if(ARG_OCTETS_SELECTION)
      set(ARG_OCTETS ${ARG_OCTETS_SELECTION})
    endif()
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(ARG_HORS)
    list(TRANSFORM ARG_HORS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(REMOVE_ITEM sources ${ARG_HORS})
  endif()
  # ORDRE <list>: the sources fill the batches in that list's order (one a
  # line, from the folder; tests/ordonner_unites.py writes it so that files
  # including the same headers share a batch); those it omits follow.
  if(ARG_ORDRE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_ORDRE})
    file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_ORDRE} ordre REGEX "^[^#]")
    list(TRANSFORM ordre PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set(ordonnees "")
    foreach(source IN LISTS ordre)
      if(source IN_LIST sources)
        list(APPEND ordonnees ${source})
      endif()
    endforeach()
    list(REMOVE_ITEM sources ${ordonnees})
    set(sources ${ordonnees} ${sources})
  endif()
  add_executable(${name} ${sources})
  ql_grouper_unites(${name} ${par_unite} ${ARG_OCTETS} ${sources})
  ql_lier_unites(${name} ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE GTest::gmock GTest::gtest_main tests_commun)
  ql_options_code_tests(${name})
  if(ARG_DEPENDS STREQUAL "platform")
    ql_entetes_precompiles(${name} AUTRES tests/commun/ComparaisonsLitteraux.h <gtest/gtest.h> <gmock/gmock.h>
                           tests/commun/InstanciationsStandard.h)
  else()
    ql_entetes_precompiles(${name} FRAMEWORK AUTRES tests/commun/ComparaisonsLitteraux.h <gtest/gtest.h> <gmock/gmock.h>
                           tests/commun/InstanciationsStandard.h
                           ${ARG_ENTETES})
  endif()
  # The Release run is there for the faults that the sanitizers' allocator
  # hides (a block freed and handed out again at once): the libraries under
  # test keep the optimisation they ship with, the tests' own code is
  # compiled at QL_OPTIMISATION_TESTS_RELEASE, which finds the same faults
  # for a fraction of the compile (-O0: a third less than -O1).
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:${QL_OPTIMISATION_TESTS_RELEASE}>)
  # The test run of scripts/tester.sh compiles the tests' own sources without
  # debug information (-g0): a failed assertion names its file and line by
  # itself, the sanitizers' traces still name the test's functions and give
  # the libraries' lines, and the compile takes about an eighth less.
  if(QL_DEBOGAGE_TESTS)
    target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:${QL_DEBOGAGE_TESTS}>)
  endif()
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
            -D SORTIE=${entrees} "-DISOLES=${isoles}" -D COUTS=${CMAKE_CURRENT_SOURCE_DIR}/couts-tests.txt
            -D TESTS_PAR_TRANCHE=${ARG_TESTS_PAR_TRANCHE} -D COUT_TRANCHE=${QL_COUT_TRANCHE_MS} -D DUREE_TRANCHE=300 -D DUREE_ISOLE=300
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
# The test run of scripts/tester.sh only checks that the benchmarks build,
# in its sanitized tree: it compiles their own sources at
# QL_OPTIMISATION_BENCH=-O0, and such programs say on start that their
# figures mean nothing. Empty: as the libraries. There their own code is not
# instrumented (they are not run; the libraries they link are): clang
# compiles it in about half of g++'s -O0 time, the sanitizers' checks
# would add a tenth.
set(QL_OPTIMISATION_BENCH "" CACHE STRING "Optimisation of the benchmarks' own sources (empty: as the libraries)")
function(ql_bench_options cible)
  if(QL_OPTIMISATION_BENCH)
    target_compile_options(${cible} PRIVATE ${QL_OPTIMISATION_BENCH} -g0)
    target_compile_definitions(${cible} PRIVATE QL_BENCH_OPTIMISATION_REDUITE)
    if(QL_SANITIZERS)
      target_compile_options(${cible} PRIVATE -fno-sanitize=all)
    endif()
  endif()
endfunction()
function(ql_bench name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  if(NOT TARGET ql_bench_principal)
    add_library(ql_bench_principal OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/Principal.cpp)
    # framework for its compile settings, which every benchmark shares: its
    # precompiled header serves them all.
    target_link_libraries(ql_bench_principal PRIVATE framework benchmark::benchmark)
    ql_entetes_precompiles(ql_bench_principal FRAMEWORK AUTRES <benchmark/benchmark.h>)
    ql_bench_options(ql_bench_principal)
  endif()
  add_executable(${name} ${name}.cpp)
  # The same options as ql_bench_principal, whose precompiled header it reuses.
  ql_bench_options(${name})
  if(QL_ENTETES_PRECOMPILES)
    target_precompile_headers(${name} REUSE_FROM ql_bench_principal)
  endif()
  ql_lier_unites(${name} ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE ql_bench_principal benchmark::benchmark)
  # In the build that only checks that the benchmarks build, they are
  # compiled together instead (ql_bench_regroupees); each still builds alone
  # when named.
  if(QL_OPTIMISATION_BENCH)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    set_property(GLOBAL APPEND PROPERTY QL_BENCHES_REGROUPES ${name})
  endif()
endfunction()

# ql_bench_regroupees(): in the build that only checks that the benchmarks
# build (QL_OPTIMISATION_BENCH), the benchmarks made of their one source are
# compiled as three programs, in unity units: Benches, BenchesControleur
# (those over the controller) and BenchesGui (those over
# the GUI, which share no precompiled header), each linking the peers its
# benchmarks link. Alone, each benchmark spends 1 to 20 CPU-s on the same
# headers and templates (the controller's: 5 to 20), which a unit parses and
# instantiates once (the 14 over the controller: 130 CPU-s alone, 50
# together). Their file-local names therefore differ (a clash does not
# compile): a benchmark keeps its helpers in a namespace named after its
# file (ql::mesure_<Name>). A benchmark with sources of its own beside it,
# or with the property QL_BENCH_SEUL, is built alone. Called after the
# benchmarks' own links.
function(ql_bench_regroupees)
  get_property(membres GLOBAL PROPERTY QL_BENCHES_REGROUPES)
  foreach(groupe Benches BenchesControleur BenchesGui)
    set(sources_${groupe} "")
    set(pairs_${groupe} "")
  endforeach()
  foreach(membre IN LISTS membres)
    get_target_property(source ${membre} SOURCES)
    get_target_property(seul ${membre} QL_BENCH_SEUL)
    list(LENGTH source nombre)
    if(nombre GREATER 1 OR seul)
      set_target_properties(${membre} PROPERTIES EXCLUDE_FROM_ALL OFF)
      continue()
    endif()
    get_target_property(liens ${membre} LINK_LIBRARIES)
    if(gui IN_LIST liens)
      set(groupe BenchesGui)
    elseif(controller IN_LIST liens)
      set(groupe BenchesControleur)
    else()
      set(groupe Benches)
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources_${groupe} ${source})
    list(APPEND pairs_${groupe} ${liens})
  endforeach()
  set(bibliotheques_Benches framework security data comm web)
  set(bibliotheques_BenchesControleur framework security data comm web controller)
  set(bibliotheques_BenchesGui framework data comm gui)
  # clang's units of 28 and 14 stay under 1 GiB (0.73 and 0.93 GB) and cost
  # a tenth less than units of 14 and 7; g++ takes about 1.8 times clang's
  # memory.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(par_unite_Benches 28)
    set(par_unite_BenchesControleur 14)
  else()
    set(par_unite_Benches 14)
    set(par_unite_BenchesControleur 7)
  endif()
  set(par_unite_BenchesGui 14)
  foreach(groupe Benches BenchesControleur BenchesGui)
    if(NOT sources_${groupe})
      continue()
    endif()
    set(pairs ${pairs_${groupe}})
    list(REMOVE_DUPLICATES pairs)
    list(REMOVE_ITEM pairs platform ${bibliotheques_${groupe}} ql_bench_principal benchmark::benchmark)
    add_executable(${groupe} ${sources_${groupe}})
    ql_bench_options(${groupe})
    if(groupe STREQUAL "BenchesGui")
      set_target_properties(${groupe} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
    elseif(QL_ENTETES_PRECOMPILES)
      target_precompile_headers(${groupe} REUSE_FROM ql_bench_principal)
    endif()
    ql_grouper_unites(${groupe} ${par_unite_${groupe}} 0 ${sources_${groupe}})
    ql_lier_unites(${groupe} ${bibliotheques_${groupe}})
    target_link_libraries(${groupe} PRIVATE ql_bench_principal benchmark::benchmark ${pairs})
  endforeach()
endfunction()

# ql_ressources_programme(<library> <manifest>): the program resources that
# the manifest lists ("<name> TAB <file>" lines, framework/ressources/
# RessourcesProgramme.h; a file "<genere>/<path>" is one the library's build
# generates under <build>/<library>/genere/), embedded into the library by a source that
# cmake/QlRessourcesProgramme.cmake generates under
# <build>/<library>/genere/<library>/; it is made again when the manifest,
# a file it lists or the script changes, and rewritten only when it differs.
function(ql_ressources_programme bibliotheque manifeste)
  get_filename_component(manifeste ${manifeste} ABSOLUTE)
  get_filename_component(dossier ${manifeste} DIRECTORY)
  file(STRINGS ${manifeste} lignes ENCODING UTF-8)
  set(fichiers "")
  set(genere ${CMAKE_CURRENT_BINARY_DIR}/genere)
  foreach(ligne IN LISTS lignes)
    if(ligne MATCHES "^[^#\t][^\t]*\t<genere>/([^\t]+)$")
      list(APPEND fichiers ${genere}/${CMAKE_MATCH_1})
    elseif(ligne MATCHES "^[^#\t][^\t]*\t([^\t]+)$")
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
            -D GENERE=${genere} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/QlRessourcesProgramme.cmake
    DEPENDS ${manifeste} ${fichiers} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/QlRessourcesProgramme.cmake
    COMMENT "Embedding the program resources of ${bibliotheque}"
    VERBATIM)
  # Alone in its unit: large, and its names are the same in every library.
  set_source_files_properties(${sortie} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_sources(${bibliotheque} PRIVATE ${sortie})
endfunction()
