#!/usr/bin/env bash
# Quick start: installs what is missing, builds, and starts the program on
# its embedded default data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec "${BUILD:-build}/app/orvenua8" "$@"
