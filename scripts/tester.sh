#!/usr/bin/env bash
# Builds the test configuration (Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/test) with the tests and the
# benchmarks and runs the tests; then builds the Release run's selection of
# tests in Release (build/release-tests) and runs those there: faults that the
# sanitizers' allocator hides (an address freed and handed out again at
# once, which its quarantine never does) show in the Release run, which
# takes the tests of the libraries that manage their own memory and of the
# shipped program driven from outside, not a second copy of every test
# (tests/CMakeLists.txt says which and why). The benchmarks are only built,
# so that they keep compiling. Each test program
# runs in a few processes, each on a shard of its tests (see ql_test in
# cmake/QlLibrary.cmake). Arguments are passed to both ctest runs (-R
# <filter>, matching the names of shards and of tests run alone). The exit
# status is 0 when both runs pass; finding no test is an error, and an entry
# that hangs fails after its time limit (ql_delai_test) instead of holding
# the whole run.
#
# QL_TESTS_RELEASE in the environment: 1 (the default) for that selection,
# "tous" for every test program in Release too, 0 for none (the libraries
# and the benchmarks over Cap'n Proto are still built).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=commun.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/commun.sh"

"$QL_RACINE/scripts/installer-dependances.sh"
ql_installer_modules_node

# Stop at the first error with its stack trace, and report leaks (ASan
# prints its stack traces always). Allocation and release stacks keep their
# last 10 frames, not 30: walking the stack at every allocation is most of
# the sanitized run's allocator time, and 10 frames reach the caller's code
# (ASAN_OPTIONS=malloc_context_size=30 gives them whole). Set before the build too: the build runs
# the test programs to list their tests. Options already in the environment
# come last, so they win. The runtime's interception of __tls_get_addr is
# off: clang 16's runtime takes some of glibc 2.36's dynamic TLS blocks (the
# Qt plugins' that the GUI tests load) for an older glibc's, records a bogus
# range and its leak check then crashes at the exit of a run whose tests all
# passed ("Tracer caught signal 11"). Without it the leak check does not
# read those blocks: a block held from a plugin's thread-local storage alone
# would be reported as a leak (none is).
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:malloc_context_size=10:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# Stack traces name functions and lines through clang's own symbolizer.
ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)}"
export ASAN_SYMBOLIZER_PATH

# The time one test entry may take before it is stopped and failed, in
# seconds: QL_DELAI_TEST, else 600 (a hang still fails; a shard slowed by the
# shards beside it does not), multiplied by how many times over the machine's
# cores are already busy (its load over the last minute, rounded up) when the
# run starts, so that a run on a shared machine is not failed for its
# neighbours.
ql_delai_test() {
  local delai="${QL_DELAI_TEST:-600}" charge coeurs facteur
  read -r charge _ </proc/loadavg 2>/dev/null || charge=0
  coeurs="$(ql_nombre_coeurs)"
  facteur=$(((${charge%.*} + coeurs) / coeurs))
  echo $((delai * facteur))
}

# ql_lancer_tests <configuration> <ctest argument>...: the run's output is
# also kept in Testing/ctest.log of the build folder, for the summary of
# failures.
ql_lancer_tests() {
  local configuration="$1" dossier delai
  shift
  dossier="$(ql_dossier_construction "$configuration")"
  delai="$(ql_delai_test)"
  echo "== Tests: $configuration (each entry stopped after $delai s)"
  mkdir -p "$dossier/Testing"
  ctest --test-dir "$dossier" --output-on-failure \
    --no-tests=error --timeout "$delai" \
    --parallel "$(ql_nombre_coeurs)" "$@" 2>&1 | tee "$dossier/Testing/ctest.log"
}

# ql_temps_cpu: the CPU seconds (user + system) used so far by the processes
# this shell waited for, and theirs in turn.
ql_temps_cpu() {
  local -a champs
  read -r -a champs </proc/$$/stat
  # After the name in parentheses, cutime and cstime are the 14th and 15th
  # fields.
  local reste="${champs[*]}"
  reste="${reste##*) }"
  read -r -a champs <<<"$reste"
  echo $(((champs[13] + champs[14]) / QL_TOPS_PAR_SECONDE))
}
QL_TOPS_PAR_SECONDE="$(getconf CLK_TCK)"

# ql_chronometrer <phase> <command>...: runs the command and prints how long
# it took and the CPU time it used ("== Time: <phase>: <seconds> s (CPU
# <seconds> s)", read by scripts/mesurer-ci.sh).
ql_chronometrer() {
  local phase="$1" debut=$SECONDS cpu_debut resultat=0
  cpu_debut="$(ql_temps_cpu)"
  shift
  "$@" || resultat=$?
  echo "== Time: $phase: $((SECONDS - debut)) s (CPU $(($(ql_temps_cpu) - cpu_debut)) s)"
  return "$resultat"
}

# The two configurations (set -e does not hold inside a function called
# from a condition, hence the &&). The sanitized build keeps line tables only
# (-g1) in the libraries and no debug information in the tests' own code
# (QL_DEBOGAGE_TESTS, cmake/QlLibrary.cmake): the sanitizers' stack traces
# still give the libraries' files and lines, and the compiler and linker
# handle a fraction of the debug information. It is
# compiled by clang 16, the Release build by g++: clang compiles the
# sanitized build in about two thirds of g++'s time, its AddressSanitizer
# finds uses of a stack variable after its scope, and two compilers check
# the code that ships (the libraries, castellan and the tests of the Release
# run). The benchmarks are only built, so that none stops building
# unnoticed: in the sanitized build, at -O0 and not instrumented, in three
# programs of shared units (ql_bench_options and ql_bench_regroupees in
# cmake/QlLibrary.cmake; they are measured in a Release build of their own:
# bench/README.md), where clang compiles them in about half of g++'s -O0
# time (paired per unit: 102 CPU-s in g++, 56 in clang, its precompiled
# header counted; links +5); the two over Cap'n Proto, whose headers clang
# 16 refuses in C++20, in the Release build (QL_BENCH_CAPNP_SEULS,
# bench/CMakeLists.txt).
construire_test() {
  ql_configurer test -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DQL_SANITIZERS=ON -DQL_TESTS=ON -DQL_BENCH=ON -DQL_OPTIMISATION_BENCH=-O0 -DQL_DEBOGAGE_TESTS=-g0 &&
    ql_construire test
}
QL_TESTS_RELEASE="${QL_TESTS_RELEASE:-1}"
case "$QL_TESTS_RELEASE" in
  0 | 1 | tous) ;;
  *)
    echo "QL_TESTS_RELEASE=$QL_TESTS_RELEASE: 1, tous or 0 is expected." >&2
    exit 2
    ;;
esac
construire_release_tests() {
  local tests=ON selection=ON
  [[ "$QL_TESTS_RELEASE" == 0 ]] && tests=OFF
  [[ "$QL_TESTS_RELEASE" == tous ]] && selection=OFF
  # The Release run looks for the faults that the sanitizers' allocator hides
  # (a freed block handed out again at once), which the allocator shows at any
  # optimisation: the libraries are built at -Og, g++'s cheapest level that
  # still optimises (a sixth to a third less compile than -O1). -O0 saves
  # the build nothing: g++ then writes out every inline function it would
  # have inlined (objects 1.7 to 3 times as large), so the libraries' 41
  # units cost 596 CPU-s at -O0 against 590 at -Og (paired per unit), while
  # the run, which drives the controller's program, costs a third more (138
  # against 103 CPU-s, three runs each), and g++'s warnings that follow the
  # flow (-Wmaybe-uninitialized) need an optimising level.
  ql_configurer release-tests -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-Og -DNDEBUG" \
    -DQL_SANITIZERS=OFF -DQL_TESTS="$tests" -DQL_TESTS_SELECTION_RELEASE="$selection" \
    -DQL_BENCH=ON -DQL_OPTIMISATION_BENCH=-O0 -DQL_BENCH_CAPNP_SEULS=ON && ql_construire release-tests
}

# ql_resumer_echecs <configuration>...: after the runs, repeats what each
# failing test printed about its failure (the assertion and its values, the
# sanitizer's summary, a time-out), so that the end of the log, which is what
# a CI page shows first, names the fault however long the run's output was.
ql_resumer_echecs() {
  local configuration journal
  for configuration in "$@"; do
    journal="$(ql_dossier_construction "$configuration")/Testing/Temporary/LastTest.log"
    [[ -s "$(dirname -- "$journal")/LastTestsFailed.log" && -f "$journal" ]] || continue
    echo "== Failures: $configuration"
    sed 's/^[0-9]*://' "$(dirname -- "$journal")/LastTestsFailed.log"
    # An entry stopped by the time limit says so: its output alone ends
    # without a failure.
    sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*\*\*\*Timeout *\([0-9.]*\) sec.*$/Timeout: \1 stopped after \2 s/p' \
      "$(ql_dossier_construction "$configuration")/Testing/ctest.log" 2>/dev/null || true
    grep -a -E -A8 ': Failure$|^\[  FAILED  \] [^0-9]|^SUMMARY: |runtime error:|Test timeout|^terminate called' "$journal" |
      grep -a -v -E '^\[ RUN|^\[       OK' | head -n 150 || true
  done
}

statut=0

ql_chronometrer "build test" construire_test
ql_chronometrer "tests test" ql_lancer_tests test "$@" || statut=$?

# Run even when the sanitized run failed: each run tells its own faults.
ql_chronometrer "build release-tests" construire_release_tests
if [[ "$QL_TESTS_RELEASE" != 0 ]]; then
  ql_chronometrer "tests release-tests" ql_lancer_tests release-tests "$@" || statut=$?
fi

[[ "$statut" == 0 ]] || ql_resumer_echecs test release-tests
exit "$statut"
