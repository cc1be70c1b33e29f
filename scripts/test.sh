#!/usr/bin/env bash
# Builds everything and runs every test: host unit tests, TOPICPOP.COM in the
# CPU-emulator machine, end-to-end runs in DOSBox and, on older processors,
# in DOSBox-X, on the FreeDOS kernel under QEMU with a real BIOS, the authors'
# tools, and the release (the DOS package unpacked and run, the host install
# used).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
source "$top/scripts/packages.sh"
need_packages "${build_packages[@]}" "${fuzz_packages[@]}" "${dosbox_packages[@]}" "${dosboxx_packages[@]}" "${freedos_packages[@]}" "${tool_test_packages[@]}" "${release_packages[@]}"
command -v npm >/dev/null || need_packages npm

# DOSBox-X's npm package, installed again only when the lock file changed
# since, so that a run without the network goes on with what is there.
dosboxx="$top/tests/dosboxx"
if ! cmp -s "$dosboxx/package-lock.json" "$dosboxx/node_modules/.installed-lock.json"; then
    (cd "$dosboxx" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$dosboxx/package-lock.json" "$dosboxx/node_modules/.installed-lock.json"
fi

# TOPICPOP_JOBS=N: N jobs at once for the build and the tests, in place of
# one for each processor, on a machine shared with others.
jobs="${TOPICPOP_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "test.sh: TOPICPOP_JOBS must be a count of jobs, not \"$jobs\"" >&2
    exit 2
fi
build="${BUILD_DIR:-$top/build}"
cmake --preset default -S "$top" -B "$build" >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
