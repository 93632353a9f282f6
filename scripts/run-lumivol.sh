#!/usr/bin/env bash
# Installs what is needed, builds Lumivol and starts it (extra arguments go to lumivol).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -G Ninja
cmake --build "$build" --target lumivol
exec "$build/lumivol/app/lumivol" "$@"
