#!/usr/bin/env bash
# Quick start: installs what is missing, builds the program (only it) and
# starts it on its embedded default data folder. Set-up and build progress
# go to stderr, so stdout carries only what the program prints.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
bash scripts/install-deps.sh >&2
cmake -S . -B "$BUILD" -G Ninja ${CMAKE_FLAGS:-} >/dev/null
cmake --build "$BUILD" --target orvenua8 >&2
exec "$BUILD/app/orvenua8" "$@"
