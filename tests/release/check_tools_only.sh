#!/usr/bin/env bash
# The tools-only build, as an author without the tests' packages makes it:
# the tools-only preset, with GoogleTest and Python made unfindable, so that
# looking for either fails as on a machine without them. It looks up
# nothing else that the tests need, builds the tools and TOPICPOP.COM, and
# installs what the full build's install does, used from there as that is.
#   check_tools_only.sh SOURCE_DIR VERSION
set -euo pipefail
source="$1" version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
build="$work/build"
fail() { echo "$*" >&2; exit 1; }

cmake --preset tools-only -S "$source" -B "$build" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON >"$work/log" 2>&1 \
    || fail "$(cat "$work/log")"$'\n'"the tools-only build does not configure without GoogleTest and Python"
# Every look-up of a library, header or program leaves its entry in the cache.
looked="$(grep -E '^(UNICORN|NODE|CLANG|GTEST|GTest|Python3)[A-Z_a-z]*:' "$build/CMakeCache.txt" || true)"
[ -z "$looked" ] || fail "the tools-only build looked for what only the tests need: $looked"
[ ! -e "$build/tests" ] || fail "the tools-only build configured tests/"
cmake --build "$build" -j 4 >"$work/log" 2>&1 || fail "$(tail -20 "$work/log")"$'\n'"the tools-only build fails"
[ -s "$build/TOPICPOP.COM" ] || fail "the tools-only build made no TOPICPOP.COM"
"$source/tests/release/check_install.sh" "$build" "$version"
echo "the tools-only build configured, built and installed without the tests' packages"
