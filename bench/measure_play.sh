#!/usr/bin/env bash
# Whole-process figures of the real game with public tools only (/proc, /usr/bin/time -v,
# xdotool, bash's clock), in a virtual X server of its own:
#   1. start to the first menu frame, five runs (bench/first_frame watches the window);
#   2. CPU and peak memory of a running two-player game beside a minimal windowed
#      program that draws the same frame without our logic at 10 frames a second
#      (bench/minimal_window), both over the same seconds;
#   3. the longest gap between frames while a wave spawns and the stage changes, from
#      the times at which this script reads the game's trace lines.
# Usage: bench/measure_play.sh [seconds [game options]]   (after ./test has built
# build/test), e.g. bench/measure_play.sh 10 --scale 2
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
shift || true
root=$PWD
build=$root/build/test
game=$build/quebrapau
for tool in "$game" "$build/bench/first_frame" "$build/bench/minimal_window"; do
    [ -x "$tool" ] || { echo "missing $tool: run ./test first" >&2; exit 1; }
done
command -v xdotool >/dev/null || apt-get install -y -qq --no-install-recommends xdotool >/dev/null
work=$(mktemp -d /tmp/quebrapau-measure-XXXXXX)
display=:$((200 + $$ % 300))
Xvfb "$display" -screen 0 2560x1600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=$display

echo "== start to the first menu frame"
for run in 1 2 3 4 5; do
    "$build/bench/first_frame" "$game" "$root/data" 2>/dev/null | tee -a "$work/menu"
done
grep -o 'first menu frame [0-9]*' "$work/menu" | awk '{ print $4 }' | sort -n |
    awk '{ v[NR] = $1 } END { printf "best %d ms, median %d ms of %d runs\n", v[1], v[int((NR + 1) / 2)], NR }'

# Writes each frame line of player one and each wave line after the time it was
# read (grep picks them out of the trace at once, so the shell only stamps them).
stamp() {
    grep --line-buffered -E '^(Joguei 1|NUMERO)' | while IFS= read -r line; do
        printf '%s %s\n' "$EPOCHREALTIME" "$line"
    done
}
# CPU ticks (user + system) of a process so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
peak() { awk '/VmHWM/ { print $2 }' "/proc/$1/status"; }
# The process named $2 that /usr/bin/time (process $1) started.
child_of() {
    for pid in $(cat "/proc/$1/task/$1/children"); do
        [ "$(cat "/proc/$pid/comm")" = "$2" ] && echo "$pid"
    done
}

echo "== a two-player game beside a minimal windowed program"
cd data
/usr/bin/time -v -o "$work/floor.time" "$build/bench/minimal_window" $((seconds + 8)) &
floor_time=$!
sleep 1
/usr/bin/time -v -o "$work/game.time" "$game" "$@" 2>/dev/null > >(stamp >"$work/frames") &
game_time=$!
cd "$root"
sleep 1.5
xdotool mousemove 100 100        # focus follows the pointer: into the window
xdotool key --delay 300 Return   # Enter on the opening picture: a two-player game
sleep 1                          # the first wave is still walking in: no knock-back yet
# Caps Lock seen on one tick: the second stage, then a new wave on the next tick. A
# press shorter than a tick may be missed: tapped again until the new wave comes.
waves=$(grep -c NUMERO "$work/frames" || true)
for tap in 1 2 3 4 5 6 7 8 9 10; do
    caps_at=$EPOCHREALTIME
    xdotool keydown Caps_Lock; sleep 0.06; xdotool keyup Caps_Lock
    sleep 0.5
    [ "$(grep -c NUMERO "$work/frames" || true)" -gt "$waves" ] && break
done
sleep 1
game_pid=$(child_of $game_time quebrapau)
floor_pid=$(child_of $floor_time minimal_window)
hz=$(getconf CLK_TCK)
game_start=$(ticks "$game_pid"); floor_start=$(ticks "$floor_pid")
sleep "$seconds"
game_end=$(ticks "$game_pid"); floor_end=$(ticks "$floor_pid")
game_peak=$(peak "$game_pid"); floor_peak=$(peak "$floor_pid")
xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
wait "$game_time" || true
wait "$floor_time" || true
awk -v g=$((game_end - game_start)) -v f=$((floor_end - floor_start)) -v hz="$hz" -v s="$seconds" '
    BEGIN { printf "CPU over %d s: game %.1f%% of a core, minimal program %.1f%%, ratio %.2f\n",
                   s, 100 * g / hz / s, 100 * f / hz / s, f ? g / f : 0 }'
echo "peak resident memory: game $game_peak kB, minimal program $floor_peak kB"
echo "whole run (/usr/bin/time -v): game $(awk -F': ' '/Maximum resident/ { print $2 }' "$work/game.time") kB at most," \
     "minimal program $(awk -F': ' '/Maximum resident/ { print $2 }' "$work/floor.time") kB"

echo "== gaps between frames (each frame is due 100 ms after the one before)"
awk -v caps="$caps_at" '
    $2 == "Joguei" { t[++n] = $1; next }
    { spawn[++w] = $1 }
    END {
        for (k = 1; k <= w; k++)
            for (i = 2; i <= n; i++)
                if (t[i - 1] <= spawn[k] && spawn[k] <= t[i]) {
                    printf "wave spawned: frames %.1f ms apart around it\n", 1000 * (t[i] - t[i - 1])
                    if (t[i] - t[i - 1] > worst) worst = t[i] - t[i - 1]
                }
        for (i = 2; i <= n; i++)
            if (t[i] > caps && t[i - 1] < caps + 0.5) {
                if (t[i] - t[i - 1] > change) change = t[i] - t[i - 1]
            }
        printf "change of stage: frames at most %.1f ms apart in the half second after Caps Lock\n", 1000 * change
        if (change > worst) worst = change
        printf "longest gap: %.1f ms, %.1f ms beyond the 100 ms period\n", 1000 * worst, 1000 * worst - 100
    }' "$work/frames"
