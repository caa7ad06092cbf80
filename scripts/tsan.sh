#!/usr/bin/env bash
# Builds the test programs with ThreadSanitizer (g++, in build/tsan), then
# runs the tests that use shared objects from several threads at once (the
# process-wide registries, the finalisation lists, the loops' queues) and
# reports whether the sanitizer found a data race, a lock-order inversion or
# another thread fault. Not part of the tests or of CI.
#
#   scripts/tsan.sh [gtest filter]
#
# The filter selects the tests of every test program; by default the tests
# whose name says that eight threads take part ("*EightThreads*",
# "*HuitThreads*"). QL_TSAN_PROGRAMMES (test programs separated by blanks)
# builds and runs only those. The build uses CMAKE_BUILD_PARALLEL_LEVEL jobs
# when set, one per core otherwise.
#
# The exit status is 0 when every test passed with no report, 1 when a test
# failed or the sanitizer reported, another value when the build failed.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=commun.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/commun.sh"

filtre="${1:-*EightThreads*:*HuitThreads*}"

# g++'s ThreadSanitizer run-time: this script's tool only.
"$QL_RACINE/scripts/installer-dependances.sh" libtsan2

dossier="$(ql_dossier_construction tsan)"
# Debug (the thread checks on) with some optimisation, so that the
# instrumented tests do not crawl. ThreadSanitizer excludes the address and
# undefined-behaviour sanitizers of the test build.
ql_configurer tsan -DCMAKE_BUILD_TYPE=Debug -DQL_TESTS=ON -DQL_SANITIZERS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
read -r -a programmes <<<"${QL_TSAN_PROGRAMMES:-tests_platform tests_framework tests_security tests_data tests_comm tests_web tests_controller}"
cmake --build "$dossier" --target "${programmes[@]}" \
  --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(ql_nombre_travaux)}"

# Stop at the first report, with the stack of both accesses and of both
# lock acquisitions of an inversion. Options already in the environment come
# last, so they win.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:history_size=4${TSAN_OPTIONS:+:$TSAN_OPTIONS}"

statut=0
total=0
for programme in "${programmes[@]}"; do
  chemin="$(find "$dossier/tests" -type f -name "$programme" -perm -u+x | head -n 1)"
  journal="$dossier/$programme.journal"
  echo "tsan.sh: $programme --gtest_filter=$filtre"
  "$chemin" --gtest_filter="$filtre" --gtest_brief=1 2>&1 | tee "$journal" || statut=1
  if grep -qE "(WARNING|ERROR): ThreadSanitizer" "$journal"; then statut=1; fi
  nombre="$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$journal" | tail -n 1)"
  total=$((total + ${nombre:-0}))
done

if ((statut == 0)); then
  echo "tsan.sh: $total tests ran under ThreadSanitizer: all passed, nothing reported."
else
  echo "tsan.sh: a test failed or ThreadSanitizer reported (journals in $dossier/*.journal)." >&2
  exit 1
fi
