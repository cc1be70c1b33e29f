#!/usr/bin/env bash
# topicpop-dosbox links C:\HELP to the folder given, whatever CDPATH the
# shell exports and whatever characters the folder's name holds, takes a
# main menu that is a link to one as DOS does, and mounts its drive
# whatever TMPDIR holds: a stand-in for DOSBox tells what it was given.
#   check_runner_paths.sh RUNNER
set -euo pipefail
runner="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }

# The library, and a folder of the same name where CDPATH would lead.
mkdir -p "$scratch/work/help" "$scratch/elsewhere/help" "$scratch/bin"
printf 'page.txt:Page\r\n' >"$scratch/work/help/mainhelp.mnu"
cat >"$scratch/bin/dosbox" <<'STAND_IN'
#!/usr/bin/env bash
conf="$2"
drive="$(sed -n 's/^mount c "\(.*\)" > nul$/\1/p' "$conf")"
{
    echo "lines=$(grep -c '^mount c' "$conf")"
    echo "drive=$drive"
    printf 'help=%s\n' "$(readlink "$drive/HELP" && echo x)"
} >"$RUNNER_SEEN"
STAND_IN
chmod +x "$scratch/bin/dosbox"

# Runs the runner from the work folder on a folder there; TMPDIR as given.
seen="$scratch/seen"
run_on() {
    local folder="$1" tmpdir="$2"
    (cd "$scratch/work" && env CDPATH="$scratch/elsewhere" TMPDIR="$tmpdir" DISPLAY=:0 \
        PATH="$scratch/bin:$PATH" RUNNER_SEEN="$seen" "$runner" "$folder") || fail "the runner failed on '$folder'"
}
# What the stand-in saw: C:\HELP's target in help_seen, its line ends kept.
read_seen() {
    help_seen="$(sed -n '/^help=/,$p' "$seen" | sed '1s/^help=//')"
    help_seen="${help_seen%$'\n'x}"
}

# TMPDIR with a quote and a %, which the mount line cannot hold, and with a
# line end, which would split it.
for tmpdir in "$scratch/tmp\"quoted%" "$scratch/tmp
newline"; do
    mkdir -p "$tmpdir"
    run_on help "$tmpdir"
    read_seen
    drive="$(sed -n 's/^drive=//p' "$seen")"
    [ "$help_seen" = "$(cd "$scratch/work/help" && pwd -P)" ] || fail "C:\\HELP leads to '$help_seen'"
    case "$drive" in *'"'* | *%*) fail "the mount line holds '$drive'" ;; esac
    [ -n "$drive" ] || fail "no mount line: $(cat "$seen")"
    [ "$(sed -n 's/^lines=//p' "$seen")" = 1 ] || fail "the mount line was split: $(cat "$seen")"
done

# A folder whose name ends in a line end, beside one named without it; a
# main menu that is a link.
mkdir "$scratch/work/twin" "$scratch/work/twin
"
printf 'page.txt:Page\r\n' >"$scratch/work/real.mnu"
ln -s ../real.mnu "$scratch/work/twin
/mainhelp.mnu"
run_on "twin
" "$scratch"
read_seen
[ "$help_seen" = "$(cd "$scratch/work" && pwd -P)/twin
" ] || fail "C:\\HELP leads to '$help_seen'"

# Refused, a name with a line end stays one name in the message.
mkdir "$scratch/work/empty
"
status=0
message="$(cd "$scratch/work" && env DISPLAY=:0 PATH="$scratch/bin:$PATH" "$runner" "empty
" 2>&1)" || status=$?
[ "$status" = 1 ] || fail "exit status $status for a folder without a main menu"
[ "$(wc -l <<<"$message")" = 1 ] || fail "the message is more than one line: $message"
grep -qF "\$'empty\\n' has no mainhelp.mnu" <<<"$message" || fail "the message says: $message"
echo "the runner linked the folder given and mounted a drive it can name"
