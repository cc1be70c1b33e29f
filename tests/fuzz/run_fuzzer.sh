#!/bin/sh
# Runs one fuzzer from its committed seeds; what it finds and learns goes
# beside the fuzzer in the build folder, never into the source tree.
# usage: run_fuzzer.sh FUZZER SEED_FOLDER [libFuzzer options...]
set -eu
fuzzer=$1
seeds=$2
shift 2
work="$fuzzer.work"
rm -rf "$work"
mkdir -p "$work/corpus"
exec "$fuzzer" -artifact_prefix="$work/" -print_final_stats=1 "$@" "$work/corpus" "$seeds"
