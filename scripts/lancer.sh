#!/usr/bin/env bash
# Builds the run configuration (Release, in build/release) and starts the
# controller in the console (switch "console": outside the service manager)
# with the arguments given; Ctrl+C stops it.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=commun.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/commun.sh"

# The controller's program, relative to the build folder.
PROGRAMME="controller/castellan"

"$QL_RACINE/scripts/installer-dependances.sh"
# The web console the program embeds is compiled by the TypeScript compiler
# of the npm packages.
ql_installer_modules_node

ql_configurer release -DCMAKE_BUILD_TYPE=Release \
  -DQL_SANITIZERS=OFF -DQL_TESTS=OFF -DQL_BENCH=OFF
ql_construire release

exec "$(ql_dossier_construction release)/$PROGRAMME" -console "$@"
