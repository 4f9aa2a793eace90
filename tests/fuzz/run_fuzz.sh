#!/usr/bin/env bash
# Runs a fuzz target for FUZZ_SECONDS (default 20) seconds; fails on any crash, leak or hang.
# The picture target runs on a seed corpus of our own pictures and damaged copies; the
# controls target on the controls files of controls_seeds/, with a dictionary of their words.
# Usage: run_fuzz.sh FUZZ_BUILD_DIR DATA_DIR            (the pictures)
#        run_fuzz.sh FUZZ_BUILD_DIR --controls          (the controls file)
# ./test runs both; FUZZ_SECONDS=600 ./test -L fuzz runs longer.
set -euo pipefail
build=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)
seconds=${FUZZ_SECONDS:-20}
work=$(mktemp -d /tmp/quebrapau-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/seeds" "$work/corpus"
if [ "$data" = --controls ]; then
    target=fuzz_controls
    cp "$here"/controls_seeds/* "$work/seeds"
    extra=(-dict="$here/controls.dict")
else
    target=fuzz_picture
    "$build/make_seeds" "$data" "$work/seeds"
    extra=()
fi
cd "$work"
set +e
"$build/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "${extra[@]}" corpus seeds >log 2>&1
status=$?
set -e
grep -E '^(#[0-9]+[[:space:]]+(INITED|DONE)|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' log || true
[ "$status" -eq 0 ] || tail -50 log
echo "seeds: $(ls seeds | wc -l), corpus after the run: $(ls corpus | wc -l), crashes: $(ls crash-* leak-* timeout-* oom-* 2>/dev/null | wc -l)"
exit "$status"
