#!/usr/bin/env bash
# scripts/run.sh refuses what it cannot run before it builds anything: a
# folder that is not a help library, or no display for DOSBox's window.
#   check_run_script.sh SOURCE_DIR
set -euo pipefail
top="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }
mkdir "$scratch/empty"
refused() {
    local message="$1"
    shift
    local status=0 output
    output="$(env BUILD_DIR="$scratch/build" "$@" 2>&1)" || status=$?
    [ "$status" -eq 1 ] || fail "$*: exit status $status, expected 1"
    grep -q "$message" <<<"$output" || fail "$*: says $output"
    [ ! -e "$scratch/build" ] || fail "$*: configured a build before it refused"
}
refused "no display" env -u DISPLAY "$top/scripts/run.sh"
refused "no display" env -u DISPLAY "$top/scripts/run.sh" "$top/samples" -- -fullscreen
refused "is not a folder" env DISPLAY=:0 "$top/scripts/run.sh" "$scratch/none"
refused "has no mainhelp.mnu" env DISPLAY=:0 "$top/scripts/run.sh" "$scratch/empty"
echo "run.sh refused each before building"
