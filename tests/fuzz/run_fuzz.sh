#!/usr/bin/env bash
# Runs one fuzz target for FUZZ_SECONDS (default 20) seconds; fails on any crash, leak
# or hang. Each target starts from a seed corpus of our own:
#   picture   our pictures and damaged copies, made from DATA_DIR by make_seeds
#   sound     our sound files and damaged copies, made from DATA_DIR by make_sound_seeds
#   replay    the recorded games in SEED_DIR
#   controls  the controls files of controls_seeds/, with a dictionary of their words
#   options   the options files of options_seeds/
#   net_message  a network message of each kind, made by make_net_seeds
#   discovery    an ask and answers of finding games, made by make_discovery_seeds
#   command_line the command lines of command_line_seeds/ (arguments apart at zero bytes)
#   router       router answers of router_seeds/ (addresses, a port, a NAT-PMP mapping)
# Usage: run_fuzz.sh FUZZ_BUILD_DIR TARGET [DATA_DIR | SEED_DIR]
# ./test runs every target; FUZZ_SECONDS=600 ./test -L fuzz runs longer.
set -euo pipefail
build=$1
target=$2
source=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
seconds=${FUZZ_SECONDS:-20}
work=$(mktemp -d /tmp/quebrapau-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/seeds" "$work/corpus"
extra=()
max_len=65536
case "$target" in
picture) "$build/make_seeds" "$source" "$work/seeds" ;;
sound) "$build/make_sound_seeds" "$source" "$work/seeds" ;;
replay)
    cp "$source"/* "$work/seeds"/
    max_len=1048576   # past the reader's 64 KiB pieces, and long lines of zeros
    ;;
net_message) "$build/make_net_seeds" "$work/seeds" ;;
discovery) "$build/make_discovery_seeds" "$work/seeds" ;;
options) cp "$here"/options_seeds/* "$work/seeds"/ ;;
command_line) cp "$here"/command_line_seeds/* "$work/seeds"/ ;;
router) cp "$here"/router_seeds/* "$work/seeds"/ ;;
controls)
    cp "$here"/controls_seeds/* "$work/seeds"/
    extra=(-dict="$here/controls.dict")
    ;;
*)
    echo "run_fuzz.sh: no fuzz target '$target'" >&2
    exit 2
    ;;
esac
cd "$work"
set +e
"$build/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "${extra[@]}" corpus seeds >log 2>&1
status=$?
set -e
grep -E '^(#[0-9]+[[:space:]]+(INITED|DONE)|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' log || true
[ "$status" -eq 0 ] || tail -50 log
echo "seeds: $(ls seeds | wc -l), corpus after the run: $(ls corpus | wc -l), crashes: $(ls crash-* leak-* timeout-* oom-* 2>/dev/null | wc -l)"
exit "$status"
