#!/usr/bin/env bash
# Builds the fuzz targets of bench/fuzz with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) in build/fuzz, then runs the
# binary reader's target for a bounded time and reports how long it ran and
# whether it found a crash. Not part of the tests or of CI.
#
#   scripts/fuzz.sh [seconds] [libFuzzer option...]   (300 seconds by default)
#
# The exit status is 0 when no crash was found, 1 when one was (its input is
# kept under build/fuzz/artefacts/), another value when the build failed.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=commun.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/commun.sh"

duree="${1:-300}"
shift || true
[[ "$duree" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: the duration is a number of seconds, not \"$duree\"" >&2; exit 2; }

# clang and its libFuzzer and sanitizer run-times: this script's tools only.
"$QL_RACINE/scripts/installer-dependances.sh" clang libclang-rt-14-dev

dossier="$(ql_dossier_construction fuzz)"
# The libraries are instrumented for coverage; only the targets link
# libFuzzer's main. QL_SANITIZERS adds AddressSanitizer and UBSan.
CC=clang CXX=clang++ cmake -S "$QL_RACINE/bench/fuzz" -B "$dossier" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= -DQL_SANITIZERS=ON \
  -DCMAKE_CXX_FLAGS="-O1 -g -fsanitize=fuzzer-no-link"
cmake --build "$dossier" --target LecteurBinaireFuzz --parallel "$(ql_nombre_coeurs)"

# Seeds: a few well-formed payloads, each after the byte that picks its read.
corpus="$dossier/corpus/LecteurBinaire"
artefacts="$dossier/artefacts"
mkdir -p "$corpus" "$artefacts"
graine() { printf '%b' "$2" >"$corpus/graine-$1"; }
graine parametre '\x00\x11\x00\x00\x00TPARAMETREINTEGER\x01\x00\x00\x00X\x01\x05\x00\x00\x00'
graine nil '\x00\x03\x00\x00\x00NIL'
graine chaine '\x03\x03\x00\x00\x00abc\x04\x00\x00\x00\x00'
graine tableaux '\x05\x02\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00\x10\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00a'
graine flux '\x08\x08\x00\x00\x00\x03\x00\x00\x00NIL\x09\x07\x00\x00\x00VERSION'
graine ensemble '\x0f\x09\x02\x2f\x01\x00\x00\x00\x03\x00\x00\x00fd9'

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# An allocation above 64 MiB from inputs of at most 4 KiB is a fault too.
debut=$SECONDS
statut=0
"$dossier/LecteurBinaireFuzz" -max_total_time="$duree" -max_len=4096 -malloc_limit_mb=64 \
  -rss_limit_mb=2048 -artifact_prefix="$artefacts/" -print_final_stats=1 "$@" "$corpus" || statut=$?
ecoule=$((SECONDS - debut))

if ((statut == 0)); then
  echo "fuzz.sh: LecteurBinaireFuzz ran ${ecoule} s: no crash found."
else
  echo "fuzz.sh: LecteurBinaireFuzz ran ${ecoule} s: crash found (status $statut), inputs in $artefacts/:"
  ls -1 "$artefacts" >&2 || true
  exit 1
fi
