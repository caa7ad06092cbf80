# Run by ql_test after each link of a test program (cmake -P): lists the
# program's tests and writes the CTest entries that run them, in few
# processes. A test process pays ~1 s and ~200 MB to start (a big sanitized
# program), more than most tests cost, so the tests run in shards: runs of
# consecutive tests, at most TESTS_PAR_TRANCHE each, one process per shard,
# selected by an explicit --gtest_filter. Tests matching a pattern of ISOLES
# run each in a process of its own, under their own name.
#
# Variables: PROGRAMME (the test program), NOM (its target name), SORTIE (the
# CTest file to write), ISOLES (gtest patterns, "Suite.Test" or "Suite.*",
# separated by ':'), TESTS_PAR_TRANCHE, DUREE_TRANCHE and DUREE_ISOLE
# (seconds before CTest stops an entry), ENVIRONNEMENT (NAME=value for every
# test).

execute_process(COMMAND "${PROGRAMME}" --gtest_list_tests
                OUTPUT_VARIABLE sortie_liste ERROR_VARIABLE erreurs_liste
                RESULT_VARIABLE statut TIMEOUT 60)
if(NOT statut EQUAL 0)
  file(REMOVE "${SORTIE}")
  message(FATAL_ERROR "${PROGRAMME} --gtest_list_tests failed (${statut}):\n${sortie_liste}${erreurs_liste}")
endif()

string(REPLACE ":" ";" ISOLES "${ISOLES}")
# gtest patterns as regular expressions: '*' any text, '?' one character.
set(regex_isoles "")
foreach(motif IN LISTS ISOLES)
  string(REGEX REPLACE "([.+^$()|\\[\\]{}\\\\])" "\\\\\\1" regex "${motif}")
  string(REPLACE "*" ".*" regex "${regex}")
  string(REPLACE "?" "." regex "${regex}")
  list(APPEND regex_isoles "^${regex}$")
endforeach()

# The listing: "Suite." lines, then "  Test" lines; value-parameterized and
# typed tests carry a "  # GetParam() = ..." comment, dropped. Semicolons
# are taken out first, so that the lines are a CMake list.
string(REPLACE ";" "," sortie_liste "${sortie_liste}")
string(REPLACE "\n" ";" lignes "${sortie_liste}")
set(suite "")
set(tests_tranches "")
set(tests_isoles "")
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
    if(isole)
      list(APPEND tests_isoles "${test}")
    else()
      list(APPEND tests_tranches "${test}")
    endif()
  endif()
endforeach()
if(motifs_sans_test)
  message(FATAL_ERROR "${NOM}: no test matches the isolated pattern(s) ${motifs_sans_test}")
endif()

set(contenu "# Written by cmake/QlTranchesTests.cmake from ${NOM} --gtest_list_tests.\n")
# ajouter_entree(<name> <filter> <timeout>)
macro(ajouter_entree entree filtre duree)
  string(APPEND contenu
    "add_test([==[${entree}]==] [==[${PROGRAMME}]==] [==[--gtest_filter=${filtre}]==])\n"
    "set_tests_properties([==[${entree}]==] PROPERTIES TIMEOUT ${duree}"
    " ENVIRONMENT [==[${ENVIRONNEMENT}]==])\n")
endmacro()

# Shards of nearly equal size, in listing order (a suite stays together as
# far as the sizes allow).
list(LENGTH tests_tranches nombre_tests)
math(EXPR nombre_tranches "(${nombre_tests} + ${TESTS_PAR_TRANCHE} - 1) / ${TESTS_PAR_TRANCHE}")
set(debut 0)
set(indice 0)
while(indice LESS nombre_tranches)
  math(EXPR indice "${indice} + 1")
  math(EXPR fin "${nombre_tests} * ${indice} / ${nombre_tranches}")
  math(EXPR taille "${fin} - ${debut}")
  list(SUBLIST tests_tranches ${debut} ${taille} tranche)
  list(JOIN tranche ":" filtre)
  ajouter_entree("${NOM}.tranche${indice}/${nombre_tranches}" "${filtre}" ${DUREE_TRANCHE})
  set(debut ${fin})
endwhile()
foreach(test IN LISTS tests_isoles)
  ajouter_entree("${test}" "${test}" ${DUREE_ISOLE})
endforeach()

file(WRITE "${SORTIE}" "${contenu}")
