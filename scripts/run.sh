#!/usr/bin/env bash
# The main job: builds TOPICPOP.COM if needed and starts DOSBox with it
# resident over a help library, read in place as C:\HELP. Press Ctrl+/ there.
#   scripts/run.sh [FOLDER] [-- DOSBOX-OPTION...]   the sample library without a folder
# The runner is the one the install puts on the PATH as topicpop-dosbox;
# its checks come first, so that nothing is built for a run that cannot be.
set -euo pipefail
top="$(CDPATH='' cd -- "$(dirname "$0")/.." && pwd)"
source "$top/release/topicpop-dosbox.in"
library="$top/samples"
case "${1:-}" in
"" | -*) ;;
*) library="$1" ;;
esac
check_library "$library" || exit 1
check_display || exit 1

source "$top/scripts/packages.sh"
need_packages "${tools_packages[@]}" dosbox

# A tools-only build of its own, which needs none of the tests' packages.
build="${BUILD_DIR:-$top/build-tools}"
cmake --preset tools-only -S "$top" -B "$build" >/dev/null
cmake --build "$build" --target topicpop_com
exec "$build/topicpop-dosbox" "$@"
