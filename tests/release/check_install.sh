#!/usr/bin/env bash
# Installs the build into a fresh prefix and uses it from there as a Linux
# author would: the manual pages render without warnings and name the prefix,
# the tools answer --help and --version and run on the installed sample
# library, which its installed source builds, and the DOSBox runner refuses
# what it cannot run.
#   check_install.sh BUILD_DIR VERSION
set -euo pipefail
build="$1" version="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "$*" >&2; exit 1; }
share="$prefix/share/topicpop"
for page in topicpop-check topicpop-view topicpop-dosbox topicpop-build; do
    file="$prefix/share/man/man1/$page.1"
    [ -f "$file" ] || fail "$file: not installed"
    warnings="$(MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$file: man warns: $warnings"
    ! grep -q "@[A-Z_]*@" "$file" || fail "$file: a placeholder was left: $(grep -o "@[A-Z_]*@" "$file" | head -1)"
    grep -qF "$share/" "$file" || fail "$file: does not name $share"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES; do
        grep -q "^\.SH \"\?$section\"\?$" "$file" || fail "$file: no $section section"
    done
    tool="$prefix/bin/$page"
    [ -x "$tool" ] || fail "$tool: not installed"
    grep -q "$page" <<<"$("$tool" --help)" || fail "$page --help does not name it"
    grep -qF "$version" <<<"$("$tool" --version)" || fail "$page --version does not say $version"
done
for file in TOPICPOP.COM README.md LICENSE docs/authoring.md docs/topicpop.png docs/samples.md samples/mainhelp.mnu; do
    [ -f "$share/$file" ] || fail "$share/$file: not installed"
done
# Every picture and document the installed texts link to is there beside them.
for text in README.md docs/authoring.md; do
    # Links outside code: a code span or a fenced example may show the form
    # of one; a fence closes at a run of its character as long as its own.
    outside_code() {
        awk '{ if (f) { if (match($0, /^(```+|~~~+)/) && RLENGTH >= f && substr($0, 1, 1) == c) f = 0; next }
               if (match($0, /^(```+|~~~+)/)) { f = RLENGTH; c = substr($0, 1, 1); next } print }' "$1"
    }
    for link in $(outside_code "$share/$text" | sed 's/`[^`]*`//g' | grep -o "](\([^)]*\))" | sed "s/^](//; s/)\$//" | grep -v "://"); do
        [ -e "$(dirname "$share/$text")/$link" ] || fail "$share/$text links $link, which is not installed"
    done
done
"$prefix/bin/topicpop-check" "$share/samples" >/dev/null || fail "topicpop-check finds faults in the installed samples"
"$prefix/bin/topicpop-view" --keys "" --dump "$share/samples" | grep -q "MAIN MENU" \
    || fail "topicpop-view shows no main menu of the installed samples"

# The runner: an unusable folder or no display gets a message and status 1,
# before DOSBox is started; the installed runner runs the installed program.
runner="$prefix/bin/topicpop-dosbox"
grep -qF "$share/TOPICPOP.COM" "$runner" || fail "$runner does not run $share/TOPICPOP.COM"
refused() {
    local expected="$1" message="$2"
    shift 2
    local status=0 output
    output="$("$@" 2>&1)" || status=$?
    [ "$status" -eq "$expected" ] || fail "$*: exit status $status, expected $expected"
    grep -q "$message" <<<"$output" || fail "$*: says $output"
}
refused 1 "is not a folder" env DISPLAY=:0 "$runner" "$prefix/none"
refused 1 "has no mainhelp.mnu" env DISPLAY=:0 "$runner" "$share/docs"
refused 1 "no display" env -u DISPLAY "$runner"
refused 2 "unexpected --bogus" "$runner" --bogus
refused 2 "one folder only" "$runner" "$share/samples" "$share/samples"

# The installed samples' source builds the installed samples (the record
# of what the builder wrote is not installed).
"$prefix/bin/topicpop-build" "$share/docs/samples.md" -o "$prefix/rebuilt" >/dev/null \
    || fail "topicpop-build cannot build the installed samples' source"
diff -r -x .topicpop-build "$share/samples" "$prefix/rebuilt" >/dev/null || fail "the installed samples' source does not build them"
echo "installed into a fresh prefix and used from there"
