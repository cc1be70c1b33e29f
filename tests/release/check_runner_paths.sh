#!/usr/bin/env bash
# topicpop-dosbox links C:\HELP to the folder given, whatever CDPATH the
# shell exports, and mounts its drive whatever TMPDIR holds: a stand-in
# for DOSBox tells what it was given.
#   check_runner_paths.sh RUNNER
set -euo pipefail
runner="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }

# The library, and a folder of the same name where CDPATH would lead.
mkdir -p "$scratch/work/help" "$scratch/elsewhere/help" "$scratch/bin" "$scratch/tmp\"quoted%"
printf 'page.txt:Page\r\n' >"$scratch/work/help/mainhelp.mnu"
cat >"$scratch/bin/dosbox" <<'STAND_IN'
#!/usr/bin/env bash
conf="$2"
drive="$(sed -n 's/^mount c "\(.*\)" > nul$/\1/p' "$conf")"
{
    echo "drive=$drive"
    echo "help=$(readlink "$drive/HELP")"
} >"$RUNNER_SEEN"
STAND_IN
chmod +x "$scratch/bin/dosbox"

seen="$scratch/seen"
(cd "$scratch/work" && env CDPATH="$scratch/elsewhere" TMPDIR="$scratch/tmp\"quoted%" DISPLAY=:0 \
    PATH="$scratch/bin:$PATH" RUNNER_SEEN="$seen" "$runner" help) || fail "the runner failed"
help="$(sed -n 's/^help=//p' "$seen")"
drive="$(sed -n 's/^drive=//p' "$seen")"
[ "$help" = "$(cd "$scratch/work/help" && pwd -P)" ] || fail "C:\\HELP leads to '$help'"
case "$drive" in *'"'* | *%*) fail "the mount line holds '$drive'" ;; esac
[ -n "$drive" ] || fail "no mount line: $(cat "$seen")"
echo "the runner linked the folder given and mounted a drive it can name"
