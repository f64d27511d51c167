#!/usr/bin/env bash
# Quick start: installs what is missing, builds the program and its network
# service, and starts the program on its embedded default data folder: the
# first start asks the administrator's password, then the login opens the
# main window. Commands (--info, --demo, --list, --recalc, --check-start,
# ...) are handed on. Set-up and build progress go to stderr, so stdout
# carries only what the program prints.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
bash scripts/install-deps.sh >&2
cmake -S . -B "$BUILD" -G Ninja ${CMAKE_FLAGS:-} >/dev/null
cmake --build "$BUILD" --target orvenua8 kvbsvczrx >&2
# The program starts the service of its data folder when none answers; the
# build keeps the service in a folder of its own.
export PATH="$PWD/$BUILD/service:$PATH"
exec "$BUILD/app/orvenua8" "$@"
