#!/usr/bin/env bash
# Configures and builds into ${BUILD:-build}. Extra CMake flags come from CMAKE_FLAGS.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -G Ninja ${CMAKE_FLAGS:-} >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
