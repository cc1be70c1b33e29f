#!/usr/bin/env bash
# Runs every fuzzer at once for a long time (an hour unless told), from its
# committed seeds with a random seed each; crashes and the corpus it grows
# stay in the build folder.
# usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
source "$top/scripts/packages.sh"
need_packages "${build_packages[@]}" "${fuzz_packages[@]}"

seconds="${1:-3600}"
build="${BUILD_DIR:-$top/build}"
cmake --preset default -S "$top" -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target hardened
status=0
pids=()
for fuzzer in line_reader_fuzzer help_documents_fuzzer browser_fuzzer; do
    "$top/tests/fuzz/run_fuzzer.sh" "$build/hardened/tests/fuzz/$fuzzer" "$top/tests/fuzz/corpus/$fuzzer" \
        -max_total_time="$seconds" >"$build/hardened/tests/fuzz/$fuzzer.log" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
grep -h -E "stat::number_of_executed_units|ERROR|check failed" "$build"/hardened/tests/fuzz/*.log || true
exit $status
