#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test once.
# Usage: scripts/test.sh [--whole] [build-folder] [extra cmake arguments...]
#   (default)  ctest: every test in a process of its own, the layering check's included,
#              so that a test that needs another's leftovers fails;
#   --whole    every test program whole, in one process and in random order
#              (run-test-binaries.sh), so that a test that leaves something behind that
#              breaks another fails. The layering check builds and runs no code of the
#              project, so it is left to the default pass.
# CI (.ci/run) runs the default pass in the optimised build and --whole in the build with
# the sanitizers: each test runs once in each build, and each kind of fault has a pass
# that finds it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
pass=per-test
if [ "${1:-}" = "--whole" ]; then
    pass=whole
    shift
fi
build="${1:-$here/build}"
shift || true
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -G Ninja "$@"
cmake --build "$build"
if [ "$pass" = whole ]; then
    bash "$here/scripts/run-test-binaries.sh" "$build"
else
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
fi
