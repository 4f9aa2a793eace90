#!/usr/bin/env bash
# Runs a fuzz target for FUZZ_SECONDS (default 20) seconds; fails on any crash, leak
# or hang. The picture target's seeds are our own pictures and damaged copies, made
# from DATA_DIR; the replay target's are the recorded games in SEED_DIR.
# Usage: run_fuzz.sh FUZZ_BUILD_DIR fuzz_picture DATA_DIR
#        run_fuzz.sh FUZZ_BUILD_DIR fuzz_replay SEED_DIR
# (./test runs both; FUZZ_SECONDS=600 ./test -L fuzz runs longer)
set -euo pipefail
build=$1
target=$2
source=$3
seconds=${FUZZ_SECONDS:-20}
work=$(mktemp -d /tmp/quebrapau-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/seeds" "$work/corpus"
if [ "$target" = fuzz_picture ]; then
    "$build/make_seeds" "$source" "$work/seeds"
else
    cp "$source"/* "$work/seeds"/
fi
cd "$work"
set +e
"$build/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 corpus seeds >log 2>&1
status=$?
set -e
grep -E '^(#[0-9]+[[:space:]]+(INITED|DONE)|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' log || true
[ "$status" -eq 0 ] || tail -50 log
echo "seeds: $(ls seeds | wc -l), corpus after the run: $(ls corpus | wc -l), crashes: $(ls crash-* leak-* timeout-* oom-* 2>/dev/null | wc -l)"
exit "$status"
