# shellcheck shell=bash
# Shared by the scripts (sourced, not run): the source root, the build
# folders and the compiler cache.

# The source root, symbolic links resolved, so that CMake and ccache see the
# same path.
QL_RACINE="$(cd -P -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd -P)"

# ccache rewrites absolute paths under the source root into relative ones, so
# that a clone in another folder finds the same cache entries.
export CCACHE_BASEDIR="$QL_RACINE"

# The build folder of a configuration: build/<name> under the source root.
ql_dossier_construction() {
  echo "$QL_RACINE/build/$1"
}

ql_nombre_coeurs() {
  nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2
}

# The memory one compile job may take at its peak, in MiB: a unity source of
# the larger libraries reaches about 1.9 GB in g++ (measured on a cold
# Release build), about as much in clang with the sanitizers.
QL_MEMOIRE_PAR_TRAVAIL_MIO="${QL_MEMOIRE_PAR_TRAVAIL_MIO:-2048}"

# ql_nombre_travaux: the compile jobs run at once. QL_TRAVAUX in the
# environment decides; otherwise as many as the cores, but no more than the
# memory available holds (MemAvailable over QL_MEMOIRE_PAR_TRAVAIL_MIO), and
# at least one: a build that asks for more memory than the machine has is
# killed by the kernel halfway.
ql_nombre_travaux() {
  if [[ -n "${QL_TRAVAUX:-}" ]]; then
    [[ "$QL_TRAVAUX" =~ ^[1-9][0-9]*$ ]] || {
      echo "QL_TRAVAUX=$QL_TRAVAUX: a number of jobs (1 or more) is expected." >&2
      return 1
    }
    echo "$QL_TRAVAUX"
    return 0
  fi
  local coeurs memoire_kio par_memoire
  coeurs="$(ql_nombre_coeurs)"
  memoire_kio="$(sed -n 's/^MemAvailable: *\([0-9]*\) kB$/\1/p' /proc/meminfo 2>/dev/null)"
  if [[ -z "$memoire_kio" ]]; then
    echo "$coeurs"
    return 0
  fi
  par_memoire=$((memoire_kio / (QL_MEMOIRE_PAR_TRAVAIL_MIO * 1024)))
  ((par_memoire < 1)) && par_memoire=1
  echo $((par_memoire < coeurs ? par_memoire : coeurs))
}

# ql_configurer <configuration> <cmake option>...
# A folder configured for another compiler than the -DCMAKE_CXX_COMPILER
# given is emptied first: CMake would otherwise delete its cache and configure
# again without the other options given.
ql_configurer() {
  local dossier option compilateur="" actuel
  dossier="$(ql_dossier_construction "$1")"
  shift
  for option in "$@"; do
    [[ "$option" == -DCMAKE_CXX_COMPILER=* ]] && compilateur="${option#-DCMAKE_CXX_COMPILER=}"
  done
  if [[ -n "$compilateur" && -f "$dossier/CMakeCache.txt" ]]; then
    actuel="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dossier/CMakeCache.txt")"
    if [[ "$(command -v "$compilateur" || echo "$compilateur")" != "$(command -v "$actuel" || echo "$actuel")" ]]; then
      rm -rf "$dossier"
    fi
  fi
  cmake -S "$QL_RACINE" -B "$dossier" -G Ninja "$@"
}

# ql_construire <configuration>: builds every target of the configuration,
# with ql_nombre_travaux jobs.
ql_construire() {
  local travaux
  travaux="$(ql_nombre_travaux)"
  echo "== Build: $1, $travaux jobs (QL_TRAVAUX sets another number)"
  cmake --build "$(ql_dossier_construction "$1")" --parallel "$travaux"
}

# ql_installer_modules_node: the npm packages of the browser tests and the
# web console's TypeScript compiler (typescript), pinned by
# package-lock.json at the source root, installed into node_modules/ by
# npm ci when that lock changed since the last install. Lifecycle scripts
# are not run and no browser is ever downloaded: the tests drive Debian's
# chromium.
ql_installer_modules_node() {
  local installe="$QL_RACINE/node_modules/.package-lock.json"
  if [[ -f "$installe" && ! "$QL_RACINE/package-lock.json" -nt "$installe" ]]; then
    return 0
  fi
  (cd "$QL_RACINE" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund)
}
