#!/usr/bin/env bash
# Takes docs/topicpop.png: TOPICPOP over the sample library in DOSBox, under
# a private display, with its main menu on screen.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
source "$top/scripts/packages.sh"
need_packages "${build_packages[@]}" "${dosbox_packages[@]}" "${picture_packages[@]}"

build="${BUILD_DIR:-$top/build}"
cmake --preset default -S "$top" -B "$build" >/dev/null
cmake --build "$build" --target dosbox_programs
mkdir -p "$top/docs"
python3 "$top/tests/dosbox/picture.py" --com "$build/TOPICPOP.COM" --programs "$build/tests/dosbox" \
    --library "$top/samples" "$top/docs/topicpop.png"
