#!/usr/bin/env bash
# Measures what CI costs: clones the project (its committed state, HEAD or
# the commit given) into a fresh folder, and runs scripts/tester.sh there
# without a compiler cache (as .ci/run does: CI has none to reuse) on two
# cores only (taskset), as a small CI machine would. Prints the time of each
# phase (cold builds and test runs), wall and CPU (user + system, which a
# loaded machine inflates less), the totals, the number of tests, and where
# each build and run spent it (per folder, and the longest test entries).
#
#   scripts/mesurer-ci.sh [commit] [cores]
#
# cores: the CPU list given to taskset, "0,1" by default. The clone is made
# under $TMPDIR and removed at the end (kept when QL_GARDER_CLONE=1).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=commun.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/commun.sh"

commit="${1:-HEAD}"
coeurs="${2:-0,1}"
revision="$(git -C "$QL_RACINE" rev-parse --verify "$commit^{commit}")"

"$QL_RACINE/scripts/installer-dependances.sh"

dossier="$(mktemp -d "${TMPDIR:-/tmp}/mesurer-ci.XXXXXX")"
if [[ "${QL_GARDER_CLONE:-0}" != 1 ]]; then
  trap 'rm -rf -- "$dossier"' EXIT
fi
git clone --quiet --no-local "$QL_RACINE" "$dossier/clone"
git -C "$dossier/clone" checkout --quiet --detach "$revision"

journal="$dossier/tester.log"
echo "mesurer-ci.sh: $revision on cores $coeurs, log in $journal"
debut=$SECONDS
statut=0
CCACHE_DISABLE=1 CCACHE_DIR="$dossier/ccache" taskset -c "$coeurs" "$dossier/clone/scripts/tester.sh" >"$journal" 2>&1 || statut=$?
total=$((SECONDS - debut))

# The number of GoogleTest tests, whatever way CTest runs them, and CTest's
# own entries (test programs or their shards, compile-refusal checks).
tests_google=0
while IFS= read -r programme; do
  n=$("$programme" --gtest_list_tests | grep -c '^  ' || true)
  tests_google=$((tests_google + n))
done < <(find "$dossier/clone/build/test/tests" -type f -name 'tests_*' -perm -u+x)
entrees_ctest=$(ctest --test-dir "$dossier/clone/build/test" -N | sed -n 's/^Total Tests: //p')

echo "mesurer-ci.sh: $(git -C "$QL_RACINE" log -1 --format='%h %s' "$revision")"
echo "  cores: $(taskset -c "$coeurs" nproc) ($coeurs), no compiler cache"
grep '^== Time: ' "$journal" | sed 's/^== Time: /  /'
cpu=$(sed -n 's/^== Time: .*(CPU \([0-9]*\) s)$/\1/p' "$journal" | awk '{ s += $1 } END { print s + 0 }')
echo "  total: $total s ($((total / 60)) min $((total % 60)) s), CPU $cpu s"
echo "  GoogleTest tests: $tests_google; CTest entries: $entrees_ctest"

# Where each configuration's time went: its build steps' times summed per
# library, test program folder or bench (ninja's log; with as many jobs as
# cores, close to their CPU time), the heaviest first, and its run's longest
# CTest entries (CTest's record of each entry's last time, wall).
for configuration in test release-tests; do
  construction="$dossier/clone/build/$configuration"
  [[ -f "$construction/.ninja_log" ]] || continue
  echo "  build $configuration by folder (s):$(awk -F '\t' '!/^#/ {
      n = split($4, p, "/")
      k = (p[1] == "tests" && n > 2) ? p[1] "/" p[2] : (n > 1 && p[1] != "" ? p[1] : "other")
      s[k] += ($2 - $1) / 1000
    } END { for (k in s) printf "%.0f %s\n", s[k], k }' "$construction/.ninja_log" |
    sort -rn | head -n 12 | awk '{ printf " %s %s;", $2, $1 }')"
  couts="$construction/Testing/Temporary/CTestCostData.txt"
  [[ -f "$couts" ]] || continue
  echo "  tests $configuration, longest entries (s):$(sed '/^---/q' "$couts" | grep -v '^---' |
    sort -k3 -rn | head -n 8 | awk '{ printf " %s %.0f;", $1, $3 }')"
done

if ((statut != 0)); then
  echo "mesurer-ci.sh: tester.sh failed (status $statut); its log:" >&2
  tail -50 "$journal" >&2
  exit "$statut"
fi
