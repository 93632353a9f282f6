#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: ctest (one process per
# test), then every test program whole and in random order (run-test-binaries.sh).
# Usage: scripts/test.sh [build-folder] [extra cmake arguments...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
shift || true
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -G Ninja "$@"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
bash "$here/scripts/run-test-binaries.sh" "$build"
