#!/usr/bin/env bash
# Whole-process figures of a running game: CPU use and peak memory of a two-player
# game left standing for a while, in a virtual X server.
# Usage: bench/measure_play.sh [seconds [game options]]   (after ./test has built
# build/test/quebrapau), e.g. bench/measure_play.sh 10 --scale 2
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
shift || true
game=$PWD/build/test/quebrapau
command -v xdotool >/dev/null || apt-get install -y -qq xdotool >/dev/null
display=:$((200 + $$ % 300))
Xvfb "$display" -screen 0 2560x1600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
export DISPLAY=$display
cd data
"$game" "$@" >/dev/null 2>&1 &
pid=$!
sleep 1.5
xdotool mousemove 100 100        # focus follows the pointer: into the window
xdotool key --delay 300 Return   # Enter on the opening picture: a two-player game
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
start=$(ticks)
sleep "$seconds"
end=$(ticks)
peak=$(awk '/VmHWM/ {print $2, $3}' "/proc/$pid/status")
xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
wait $pid || true
echo "CPU over ${seconds} s of play: $(( (end - start) * 100 / hz / seconds ))% of one core"
echo "peak resident memory: $peak"
