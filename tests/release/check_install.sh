#!/usr/bin/env bash
# Installs the build into a fresh prefix and uses it from there as a Linux
# author would: the manual pages render without warnings, the tools answer
# --help and --version and run on the installed sample library, which its
# installed source builds.
#   check_install.sh BUILD_DIR VERSION
set -euo pipefail
build="$1" version="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "$*" >&2; exit 1; }
for page in topicpop-check topicpop-view topicpop-build; do
    file="$prefix/share/man/man1/$page.1"
    [ -f "$file" ] || fail "$file: not installed"
    warnings="$(MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$file: man warns: $warnings"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES; do
        grep -q "^\.SH \"\?$section\"\?$" "$file" || fail "$file: no $section section"
    done
    tool="$prefix/bin/$page"
    [ -x "$tool" ] || fail "$tool: not installed"
    "$tool" --help | grep -q "$page" || fail "$page --help does not name it"
    "$tool" --version | grep -qF "$version" || fail "$page --version does not say $version"
done
share="$prefix/share/topicpop"
for file in TOPICPOP.COM authoring.md samples.md samples/mainhelp.mnu; do
    [ -f "$share/$file" ] || fail "$share/$file: not installed"
done
"$prefix/bin/topicpop-check" "$share/samples" >/dev/null || fail "topicpop-check finds faults in the installed samples"
"$prefix/bin/topicpop-view" --keys "" --dump "$share/samples" | grep -q "MAIN MENU" \
    || fail "topicpop-view shows no main menu of the installed samples"
"$prefix/bin/topicpop-build" "$share/samples.md" -o "$prefix/rebuilt" >/dev/null \
    || fail "topicpop-build cannot build the installed samples' source"
diff -r "$share/samples" "$prefix/rebuilt" >/dev/null || fail "the installed samples' source does not build them"
echo "installed into a fresh prefix and used from there"
