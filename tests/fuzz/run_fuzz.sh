#!/usr/bin/env bash
# Runs a fuzz target on a seed corpus of our own, made by its seed maker, for
# FUZZ_SECONDS (default 20) seconds; fails on any crash, leak or hang.
# Usage: run_fuzz.sh FUZZ_BUILD_DIR TARGET MAX_LEN SEED_MAKER [SEED_MAKER_ARGUMENT...]
# (./test runs it; FUZZ_SECONDS=600 ./test -L fuzz runs longer)
set -euo pipefail
build=$1
target=$2
max_len=$3
maker=$4
shift 4
seconds=${FUZZ_SECONDS:-20}
work=$(mktemp -d /tmp/quebrapau-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/seeds" "$work/corpus"
"$build/$maker" "$@" "$work/seeds"
cd "$work"
set +e
"$build/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 corpus seeds >log 2>&1
status=$?
set -e
grep -E '^(#[0-9]+[[:space:]]+(INITED|DONE)|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' log || true
[ "$status" -eq 0 ] || tail -50 log
echo "seeds: $(ls seeds | wc -l), corpus after the run: $(ls corpus | wc -l), crashes: $(ls crash-* leak-* timeout-* oom-* 2>/dev/null | wc -l)"
exit "$status"
