#!/usr/bin/env bash
# Builds the run configuration (Release, in build/release) and starts the
# controller with the arguments given.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=commun.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/commun.sh"

# The controller's program, relative to the build folder; empty until it
# exists.
PROGRAMME=""

"$QL_RACINE/scripts/installer-dependances.sh"

ql_configurer release -DCMAKE_BUILD_TYPE=Release \
  -DQL_SANITIZERS=OFF -DQL_TESTS=OFF -DQL_BENCH=OFF
ql_construire release

if [[ -z "$PROGRAMME" ]]; then
  echo "lancer.sh: the controller is not built yet: the libraries were built."
  exit 0
fi
exec "$(ql_dossier_construction release)/$PROGRAMME" "$@"
