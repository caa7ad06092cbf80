#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with.
# Does nothing when they are all installed already; otherwise installs the
# missing ones with apt-get, as root or through sudo.
set -euo pipefail

# Every package the project needs: add new ones here.
PAQUETS=(
  build-essential
  g++
  cmake
  ninja-build
  ccache
  pkg-config
  googletest
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  zlib1g-dev
  libicu-dev
  git
)

est_installe() {
  dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -qx 'install ok installed'
}

erreur() {
  echo "installer-dependances.sh: $*" >&2
  exit 1
}

command -v dpkg-query >/dev/null 2>&1 ||
  erreur "dpkg-query not found: this script installs Debian 12 packages."

manquants=()
for paquet in "${PAQUETS[@]}"; do
  est_installe "$paquet" || manquants+=("$paquet")
done

if ((${#manquants[@]} == 0)); then
  exit 0
fi

if ((EUID == 0)); then
  en_root=()
elif command -v sudo >/dev/null 2>&1; then
  en_root=(sudo)
else
  erreur "missing packages: ${manquants[*]}. Run this script as root, or install sudo."
fi

echo "installer-dependances.sh: installing ${manquants[*]}"
# sudo does not pass the environment on, hence env after it.
"${en_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${en_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${manquants[@]}"
