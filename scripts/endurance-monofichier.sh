#!/usr/bin/env bash
# A longer run of the store's kill test than CI's few seconds: a child process
# writes numbered transactions and is killed (SIGKILL) at random moments; after
# each kill the store must open on exactly one committed transaction, no older
# than the last one reported, with every checksum right.
# Usage: scripts/endurance-monofichier.sh [seconds] [build folder]
set -euo pipefail
secondes="${1:-300}"
build="${2:-build/test}"
cd "$(dirname "$0")/.."
QL_ENDURANCE_MONOFICHIER_SECONDES="$secondes" \
  "$build/tests/data/tests_data" --gtest_filter='MonoFichierPartage.ProcessusTueEnPleineEcriture'
