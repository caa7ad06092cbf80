# Run by ql_test after each link of a test program (cmake -P): lists the
# program's tests and writes the CTest entries that run them, in few
# processes. A test process pays ~1 s and ~200 MB to start (a big sanitized
# program), more than most tests cost, so the tests run in shards: runs of
# consecutive tests of nearly equal measured cost (as many shards as
# TESTS_PAR_TRANCHE tests a shard would make, or more), one process per
# shard, selected by an explicit --gtest_filter. Tests matching a pattern of ISOLES
# run each in a process of its own, under their own name.
#
# Variables: PROGRAMME (the test program), NOM (its target name), SORTIE (the
# CTest file to write), ISOLES (gtest patterns, "Suite.Test" or "Suite.*",
# separated by ':'), TESTS_PAR_TRANCHE, DUREE_TRANCHE and DUREE_ISOLE
# (seconds before CTest stops an entry), ENVIRONNEMENT (NAME=value for every
# test), COUTS (the program's measured costs, below; optional) and
# COUT_TRANCHE (milliseconds of cost a shard is cut to at most, about;
# 25 s unless given).

execute_process(COMMAND "${PROGRAMME}" --gtest_list_tests
                OUTPUT_VARIABLE sortie_liste ERROR_VARIABLE erreurs_liste
                RESULT_VARIABLE statut TIMEOUT 60)
if(NOT statut EQUAL 0)
  file(REMOVE "${SORTIE}")
  message(FATAL_ERROR "${PROGRAMME} --gtest_list_tests failed (${statut}):\n${sortie_liste}${erreurs_liste}")
endif()

# The tests' measured costs (COUTS, a program's couts-tests.txt, written by
# tests/couts_tests.py from a run's log): "<ms> <Suite.Test>" lines, the
# tests of a run's long tail; "defaut <ms>", the cost of any test not
# listed; "ensemble <patterns>" (gtest patterns separated by ':'), tests
# that share a costly start (a peer each process starts once), listed
# together after the others so that they fill as few shards as their costs
# need. Without the file every test costs the same.
if(NOT COUT_TRANCHE)
  set(COUT_TRANCHE 25000)
endif()
set(cout_defaut 100)
set(ensembles "")
if(COUTS AND EXISTS "${COUTS}")
  file(STRINGS "${COUTS}" lignes_couts REGEX "^[^#]")
  foreach(ligne IN LISTS lignes_couts)
    if(ligne MATCHES "^defaut ([0-9]+)$")
      set(cout_defaut ${CMAKE_MATCH_1})
    elseif(ligne MATCHES "^([0-9]+) ([^ ]+)$")
      set("cout_${CMAKE_MATCH_2}" ${CMAKE_MATCH_1})
    elseif(ligne MATCHES "^ensemble ([^ ]+)$")
      string(REPLACE ":" ";" motifs "${CMAKE_MATCH_1}")
      list(APPEND ensembles ${motifs})
    endif()
  endforeach()
endif()
# cout_test(<variable> <test>): the test's cost in milliseconds.
macro(cout_test variable test)
  if(DEFINED "cout_${test}")
    set(${variable} ${cout_${test}})
  else()
    set(${variable} ${cout_defaut})
  endif()
endmacro()

string(REPLACE ":" ";" ISOLES "${ISOLES}")
# gtest patterns as regular expressions: '*' any text, '?' one character.
function(regex_motifs variable motifs)
  set(regexes "")
  foreach(motif IN LISTS ${motifs})
    string(REGEX REPLACE "([.+^$()|\\[\\]{}\\\\])" "\\\\\\1" regex "${motif}")
    string(REPLACE "*" ".*" regex "${regex}")
    string(REPLACE "?" "." regex "${regex}")
    list(APPEND regexes "^${regex}$")
  endforeach()
  set(${variable} "${regexes}" PARENT_SCOPE)
endfunction()
regex_motifs(regex_isoles ISOLES)
regex_motifs(regex_ensembles ensembles)

# The listing: "Suite." lines, then "  Test" lines; value-parameterized and
# typed tests carry a "  # GetParam() = ..." comment, dropped. Semicolons
# are taken out first, so that the lines are a CMake list.
string(REPLACE ";" "," sortie_liste "${sortie_liste}")
string(REPLACE "\n" ";" lignes "${sortie_liste}")
set(suite "")
set(tests_tranches "")
set(suites_tranches "")
set(tests_isoles "")
set(tests_ensembles "")
set(suites_ensembles "")
set(motifs_sans_test "${ISOLES}")
foreach(ligne IN LISTS lignes)
  string(REGEX REPLACE " +#.*" "" ligne "${ligne}")
  if(ligne MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(ligne MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    set(test "${suite}.${CMAKE_MATCH_1}")
    # Disabled tests run only when asked for (roles of child processes).
    if(test MATCHES "(^|[./])DISABLED_")
      continue()
    endif()
    set(isole FALSE)
    foreach(regex motif IN ZIP_LISTS regex_isoles ISOLES)
      if(test MATCHES "${regex}")
        set(isole TRUE)
        list(REMOVE_ITEM motifs_sans_test "${motif}")
      endif()
    endforeach()
    set(membre FALSE)
    foreach(regex IN LISTS regex_ensembles)
      if(test MATCHES "${regex}")
        set(membre TRUE)
      endif()
    endforeach()
    if(isole)
      list(APPEND tests_isoles "${test}")
    elseif(membre)
      list(APPEND tests_ensembles "${test}")
      list(APPEND suites_ensembles "ensemble/${suite}")
    else()
      list(APPEND tests_tranches "${test}")
      list(APPEND suites_tranches "${suite}")
    endif()
  endif()
endforeach()
if(motifs_sans_test)
  message(FATAL_ERROR "${NOM}: no test matches the isolated pattern(s) ${motifs_sans_test}")
endif()
# The tests of the cost file's sets go last.
list(APPEND tests_tranches ${tests_ensembles})
list(APPEND suites_tranches ${suites_ensembles})

set(contenu "# Written by cmake/QlTranchesTests.cmake from ${NOM} --gtest_list_tests.\n")
# ajouter_entree(<name> <filter> <timeout> <cost in ms>): CTest starts the
# costliest entries first (COST), so that a long one does not start last on a
# run of few cores.
macro(ajouter_entree entree filtre duree cout)
  math(EXPR secondes "${cout} / 1000 + 1")
  string(APPEND contenu
    "add_test([==[${entree}]==] [==[${PROGRAMME}]==] [==[--gtest_filter=${filtre}]==])\n"
    "set_tests_properties([==[${entree}]==] PROPERTIES TIMEOUT ${duree} COST ${secondes}"
    " ENVIRONMENT [==[${ENVIRONNEMENT}]==])\n")
endmacro()

# Shards of nearly equal cost, in listing order (a suite stays together as
# far as the costs allow): as many as TESTS_PAR_TRANCHE asks, and at least
# one per COUT_TRANCHE milliseconds (one shard of 70 s beside shards of 10
# would hold the end of a run on two cores); a test goes to the shard in
# which the middle of its cost falls (a shard no test falls in is left out).
# A suite of at most a shard's cost goes whole where its own middle
# falls: a suite whose tests share a started program (SetUpTestSuite) would
# start it again in each shard it were cut into.
set(total 0)
foreach(test suite IN ZIP_LISTS tests_tranches suites_tranches)
  cout_test(cout "${test}")
  if(NOT DEFINED "debut_suite_${suite}")
    set("debut_suite_${suite}" ${total})
    set("cout_suite_${suite}" 0)
  endif()
  math(EXPR "cout_suite_${suite}" "${cout_suite_${suite}} + ${cout}")
  math(EXPR total "${total} + ${cout}")
endforeach()
math(EXPR cout_suite_entiere "${COUT_TRANCHE}")
if(total EQUAL 0)
  set(total 1)
endif()
list(LENGTH tests_tranches nombre_tests)
math(EXPR nombre_tranches "(${nombre_tests} + ${TESTS_PAR_TRANCHE} - 1) / ${TESTS_PAR_TRANCHE}")
math(EXPR selon_couts "(${total} + ${COUT_TRANCHE} - 1) / ${COUT_TRANCHE}")
if(selon_couts GREATER nombre_tranches)
  set(nombre_tranches ${selon_couts})
endif()
set(cumul 0)
foreach(test suite IN ZIP_LISTS tests_tranches suites_tranches)
  cout_test(cout "${test}")
  if(${cout_suite_${suite}} LESS_EQUAL ${cout_suite_entiere})
    math(EXPR indice "((2 * ${debut_suite_${suite}} + ${cout_suite_${suite}}) * ${nombre_tranches}) / (2 * ${total})")
  else()
    math(EXPR indice "((2 * ${cumul} + ${cout}) * ${nombre_tranches}) / (2 * ${total})")
  endif()
  list(APPEND tranche_${indice} "${test}")
  math(EXPR cumul "${cumul} + ${cout}")
endforeach()
set(filtres "")
set(couts_filtres "")
set(indice 0)
while(indice LESS nombre_tranches)
  if(DEFINED tranche_${indice})
    set(cout_tranche 0)
    foreach(test IN LISTS tranche_${indice})
      cout_test(cout "${test}")
      math(EXPR cout_tranche "${cout_tranche} + ${cout}")
    endforeach()
    list(JOIN tranche_${indice} ":" filtre)
    list(APPEND filtres "${filtre}")
    list(APPEND couts_filtres ${cout_tranche})
  endif()
  math(EXPR indice "${indice} + 1")
endwhile()
list(LENGTH filtres nombre_entrees)
set(indice 0)
foreach(filtre cout IN ZIP_LISTS filtres couts_filtres)
  math(EXPR indice "${indice} + 1")
  ajouter_entree("${NOM}.tranche${indice}/${nombre_entrees}" "${filtre}" ${DUREE_TRANCHE} ${cout})
endforeach()
foreach(test IN LISTS tests_isoles)
  cout_test(cout "${test}")
  ajouter_entree("${test}" "${test}" ${DUREE_ISOLE} ${cout})
endforeach()

file(WRITE "${SORTIE}" "${contenu}")
