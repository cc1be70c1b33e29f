#!/usr/bin/env bash
# The main job: builds TOPICPOP.COM if needed and starts DOSBox with a help
# library mounted and TopicPop already resident. Press Ctrl+/ there.
#   scripts/run.sh [FOLDER]    the sample library when no folder is given
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
library="${1:-$top/samples}"
if [ ! -d "$library" ]; then
    echo "$library is not a folder: give the folder of your help library." >&2
    exit 1
fi
# DOS finds names whatever their case, and so does this.
if [ -z "$(find "$library" -maxdepth 1 -type f -iname mainhelp.mnu | head -1)" ]; then
    echo "$library has no mainhelp.mnu, the main menu that TopicPop opens first." >&2
    exit 1
fi

source "$top/scripts/packages.sh"
need_packages "${build_packages[@]}" dosbox

build="${BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE= >/dev/null
cmake --build "$build" --target topicpop_com

if [ -z "${DISPLAY:-}" ]; then
    cat >&2 <<'MSG'
There is no display (DISPLAY is not set), so DOSBox has no window to open.
Run this from a desktop session, or over ssh -X; to look at it on a machine
without a screen, start a virtual one first, for example:
    Xvfb :5 -screen 0 1024x768x24 & DISPLAY=:5 scripts/run.sh
MSG
    exit 1
fi

drive="$(mktemp -d)"
trap 'rm -rf "$drive"' EXIT
cp "$build/TOPICPOP.COM" "$drive/"
mkdir "$drive/HELP"
find "$library" -maxdepth 1 -type f -exec cp {} "$drive/HELP/" \;
"$top/tests/dosbox/run_dosbox.sh" "$drive" '@echo off' 'TOPICPOP C:\HELP' \
    'echo TopicPop is resident over the help library: press Ctrl+/ to pop it up.' \
    'echo Type exit to leave DOSBox.' 'echo on'
