#!/usr/bin/env bash
# Builds everything and runs every test: host unit tests, TOPICPOP.COM in the
# CPU-emulator machine, end-to-end runs in DOSBox, the authors' tools, and
# the release (the DOS package unpacked and run, the host install used).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
source "$top/scripts/packages.sh"
need_packages "${build_packages[@]}" "${fuzz_packages[@]}" "${dosbox_packages[@]}" "${tool_test_packages[@]}" "${release_packages[@]}"

build="${BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE= >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
