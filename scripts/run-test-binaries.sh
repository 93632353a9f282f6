#!/usr/bin/env bash
# Runs every test program of a build whole, in one process and in random order
# (--gtest_shuffle), so that a test that leans on what another test left behind, or
# leaves something behind that breaks another, fails here even though ctest (one
# process per test) passes. Prints the seed of each run for repeating it.
# Usage: scripts/run-test-binaries.sh [build-folder] [parallel-jobs]
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
jobs="${2:-$(( ($(nproc) + 1) / 2 ))}"
logs="$(mktemp -d "${TMPDIR:-/tmp}/norvane-test-binaries-XXXXXX")"
export QT_QPA_PLATFORM=offscreen

mapfile -t programs < <(find "$build" -type f -name '*_tests' -perm -u+x | sort)
if [ "${#programs[@]}" -eq 0 ]; then
    echo "no test programs below $build" >&2
    exit 1
fi

run_one() {
    local program="$1" logs="$2"
    local log="$logs/$(basename "$program").log"
    if timeout 1800 "$program" --gtest_shuffle >"$log" 2>&1; then
        echo "passed  $(basename "$program")"
    else
        echo "FAILED  $(basename "$program") ($(grep -m1 -o 'seed of [0-9]*' "$log"), log: $log)"
        grep -E '^\[  FAILED  \]' "$log" | sort -u | head -20
        return 1
    fi
}
export -f run_one

printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs"
status=$?
# The tests counted from googletest's closing lines; a program that ended without one
# (a crash, a sanitizer's abort) counts as one failed test.
passed=0
failed=0
for program in "${programs[@]}"; do
    log="$logs/$(basename "$program").log"
    n=$(grep -m1 -oE '^\[  PASSED  \] [0-9]+' "$log" | grep -oE '[0-9]+$' || true)
    f=$(grep -m1 -oE '^\[  FAILED  \] [0-9]+ tests?, listed below' "$log" | grep -oE '[0-9]+' || true)
    if [ -z "$n" ] && [ -z "$f" ]; then
        f=1
    fi
    passed=$((passed + ${n:-0}))
    failed=$((failed + ${f:-0}))
done
if [ "$status" -eq 0 ]; then
    echo "all ${#programs[@]} test programs passed whole and shuffled"
    rm -rf "$logs"
fi
echo "shuffled: $passed passed, $failed failed"
exit "$status"
