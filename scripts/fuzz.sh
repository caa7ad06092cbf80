#!/usr/bin/env bash
# Builds the fuzz targets of bench/fuzz with clang 16 (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) in build/fuzz, then runs one
# target (the binary reader's by default) for a bounded time and reports how
# long it ran and whether it found a fault. Not part of the tests or of CI.
#
#   scripts/fuzz.sh [target] [seconds] [libFuzzer option...]
#
# target: the name of one bench/fuzz/<Name>Fuzz.cpp, with or without the
# "Fuzz" suffix (LecteurBinaire by default); 300 seconds by default. The
# corpus is kept in build/fuzz/corpus/<Name>/ (out of git) from one run to the
# next; its seeds are written below for the older targets, and by the target
# itself at start (LLVMFuzzerInitialize) for the others.
#
# Inputs go up to 1 MiB; an allocation above 64 MiB or a resident size above
# 2 GiB is a fault too. QL_FUZZ_COEURS bounds the build's parallel jobs.
#
# The exit status is 0 when no fault was found, 1 when one was (its input is
# kept under build/fuzz/artefacts/), another value when the build failed.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=commun.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/commun.sh"

cible=LecteurBinaire
if [[ $# -gt 0 && "$1" =~ ^[A-Za-z] ]]; then
  cible="${1%Fuzz}"
  shift
fi
cibles=()
for source in "$QL_RACINE"/bench/fuzz/*Fuzz.cpp; do
  nom="${source##*/}"
  cibles+=("${nom%Fuzz.cpp}")
done
if [[ " ${cibles[*]} " != *" $cible "* ]]; then
  echo "fuzz.sh: unknown target \"$cible\" (${cibles[*]})" >&2
  exit 2
fi
programme="${cible}Fuzz"

duree="${1:-300}"
shift || true
[[ "$duree" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: the duration is a number of seconds, not \"$duree\"" >&2; exit 2; }

# clang 16, its libFuzzer and sanitizer run-times and its symbolizer are in
# the project's package list.
"$QL_RACINE/scripts/installer-dependances.sh"

dossier="$(ql_dossier_construction fuzz)"
# The libraries are instrumented for coverage; only the targets link
# libFuzzer's main. QL_SANITIZERS adds AddressSanitizer and UBSan.
CC=clang-16 CXX=clang++-16 cmake -S "$QL_RACINE/bench/fuzz" -B "$dossier" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE= -DQL_SANITIZERS=ON \
  -DCMAKE_CXX_FLAGS="-O1 -g -fsanitize=fuzzer-no-link"
cmake --build "$dossier" --target "$programme" --parallel "${QL_FUZZ_COEURS:-$(ql_nombre_travaux)}"

corpus="$dossier/corpus/$cible"
artefacts="$dossier/artefacts/$cible"
mkdir -p "$corpus" "$artefacts"
graine() { printf '%b' "$2" >"$corpus/graine-$1"; }
case "$cible" in
  LecteurBinaire)
    # A few well-formed payloads, each after the byte that picks its read.
    graine parametre '\x00\x11\x00\x00\x00TPARAMETREINTEGER\x01\x00\x00\x00X\x01\x05\x00\x00\x00'
    graine nil '\x00\x03\x00\x00\x00NIL'
    graine chaine '\x03\x03\x00\x00\x00abc\x04\x00\x00\x00\x00'
    graine tableaux '\x05\x02\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00\x10\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00a'
    graine flux '\x08\x08\x00\x00\x00\x03\x00\x00\x00NIL\x09\x07\x00\x00\x00VERSION'
    graine ensemble '\x0f\x09\x02\x2f\x01\x00\x00\x00\x03\x00\x00\x00fd9'
    ;;
  LecteurTexte)
    # A count of reads, the bytes that pick them, then a document.
    entete='\xef\xbb\xbf<?xml version="1.0" encoding="UTF-8"?>'
    graine parametre "\\x01\\x00${entete}<Objet><NomMetaInfo>TPARAMETRESTRING</NomMetaInfo>X<!---->false<!---->abc</Objet>"
    graine trace "\\x01\\x01${entete}<Objet><NomMetaInfo>TPARAMETREINTEGER</NomMetaInfo><Nom>X</Nom><LibererValeur>false</LibererValeur><Valeur>5</Valeur></Objet>"
    graine objet "\\x01\\x02${entete}<Objet><NomMetaInfo>TOBJETFUZZTEXTE</NomMetaInfo><Nom>a&amp;b</Nom><Donnees>YWJj</Donnees><Objet><NomMetaInfo>NIL</NomMetaInfo></Objet></Objet>"
    graine valeurs "\\x0b\\x43\\x64\\x09\\x06\\x84\\x0d\\x06\\xa4\\x2f\\x06\\x06${entete}<ROOT><A>true</A><Nom>1.5E-7</Nom><Valeur>2025-01-01T10:00:00.000+01:00</Valeur></ROOT>"
    graine tableau "\\x04\\x43\\x14\\x18\\x06<ROOT>3<!---->1<!---->2<!---->-3<!---->1<!---->ft9</ROOT>"
    graine indente "\\x04\\x43\\x64\\x08\\x06<?xml version=\"1.0\"?>\n<ROOT>\n  <A><![CDATA[<x>]]></A>\n</ROOT>\n"
    graine dtd "\\x01\\x43<!DOCTYPE ROOT [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><ROOT>&e;</ROOT>"
    ;;
  LecteurTLV)
    # An empty tree, one integer entry, and a sub-tree holding one.
    graine vide 'TLVtlv\x00\x00\x00\x00'
    graine entier 'TLVtlv\x01\x00\x00\x00\x01\x00\x00\x00A\x00\x04\x00\x00\x00\x01\x00\x00\x00'
    graine sousarbre 'TLVtlv\x01\x00\x00\x00\x01\x00\x00\x00S\x06TLVtlv\x01\x00\x00\x00\x01\x00\x00\x00X\x00\x04\x00\x00\x00\x02\x00\x00\x00'
    ;;
  *) ;;  # the target writes its own seeds
esac

# Reports name functions and lines: the symbolizer of clang's own version.
ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)}"
export ASAN_SYMBOLIZER_PATH
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# Memory stays within a small multiple of the bytes received: an allocation
# above 64 MiB from inputs of at most 1 MiB is a fault.
debut=$SECONDS
statut=0
"$dossier/$programme" -max_total_time="$duree" -max_len=1048576 -malloc_limit_mb=64 \
  -rss_limit_mb=2048 -artifact_prefix="$artefacts/" -print_final_stats=1 "$@" "$corpus" || statut=$?
ecoule=$((SECONDS - debut))

if ((statut == 0)); then
  echo "fuzz.sh: $programme ran ${ecoule} s: no fault found."
else
  echo "fuzz.sh: $programme ran ${ecoule} s: fault found (status $statut), inputs in $artefacts/:"
  ls -1 "$artefacts" >&2 || true
  exit 1
fi
