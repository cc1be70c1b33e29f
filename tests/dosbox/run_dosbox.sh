#!/usr/bin/env bash
# Starts DOSBox in a window with a folder mounted as C: and runs the given autoexec lines there.
#   run_dosbox.sh FOLDER [AUTOEXEC_LINE...]
# for example: run_dosbox.sh /tmp/drive 'TOPICPOP C:\HELP' 'echo Press Ctrl+/ now.'
set -euo pipefail
exec python3 "$(dirname "$0")/dosbox_harness.py" run "$@"
