#!/usr/bin/env bash
# Installs what is needed, builds Lumivol and starts it (extra arguments go to lumivol).
# Without arguments it writes a sample dental CT series (NORVANE_SAMPLE_DIR, default
# ~/NorvaneSamples/jaw-ct), stores it as Lumivol's last folder and opens it ("R").
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -G Ninja
cmake --build "$build" --target lumivol samplect
if [ $# -eq 0 ]; then
  sample="${NORVANE_SAMPLE_DIR:-$HOME/NorvaneSamples/jaw-ct}"
  "$build/tools/samplect/samplect" "$sample" --form single-lossless --size 256x256x160 --remember
  set -- R
fi
exec "$build/lumivol/app/lumivol" "$@"
