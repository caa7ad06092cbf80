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

# ql_construire <configuration>: builds every target of the configuration.
ql_construire() {
  cmake --build "$(ql_dossier_construction "$1")" --parallel "$(ql_nombre_coeurs)"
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
