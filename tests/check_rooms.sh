#!/bin/sh
# The rooms of the code, from the lowest to the highest: a file may include its own
# room and the rooms below it, never one above. Rooms on one line are level with
# each other. Prints every include that goes up and is not a known exception, and
# fails when there is one. game/main.cpp, the program's top, joins every room and
# is not checked. Usage: check_rooms.sh SOURCE_DIR
set -eu
cd "${1:?usage: check_rooms.sh SOURCE_DIR}"

ROOMS='platform
stage
characters interaction
render
net input
game
screens'

# The includes that go up today, each for its reason:
#   the stage's list, enemy pool, waves and checksum hold characters (Boneco);
#   the stage tick draws the frame and reads the game's own keys each step.
KNOWN='stage/estagio.cpp -> characters/boneco.h
stage/enemy_pool.h -> characters/boneco.h
stage/enemy_pool.h -> characters/sheets.h
stage/state_checksum.cpp -> characters/boneco.h
stage/waves.cpp -> characters/boneco.h
stage/waves.cpp -> characters/sheets.h
stage/stage_tick.cpp -> input/player_input.h
stage/stage_tick.cpp -> render/render.h'

# The level of room $1, or nothing for a folder that is not a room.
level() {
    echo "$ROOMS" | awk -v room="$1" '{ for (i = 1; i <= NF; i++) if ($i == room) print NR }'
}

upward=$(
    for room in $(echo "$ROOMS"); do
        [ -d "$room" ] || continue
        grep -H '^#include "[a-z_]*/' "$room"/*.cpp "$room"/*.h 2>/dev/null || true
    done | grep -v '^game/main.cpp:' | sed 's/:#include "/ /; s/"$//' | while read -r file included; do
        from=$(level "${file%%/*}")
        to=$(level "${included%%/*}")
        if [ -n "$to" ] && [ "$to" -gt "$from" ]; then
            echo "$file -> $included"
        fi
    done
)

unknown=$(echo "$upward" | grep -v -x -F "$KNOWN" | grep . || true)
gone=$(echo "$KNOWN" | grep -v -x -F "$upward" || true)
[ -z "$gone" ] || printf 'known exceptions no longer there (take them off the list):\n%s\n' "$gone"
if [ -n "$unknown" ]; then
    printf 'includes that go up to a higher room:\n%s\n' "$unknown"
    exit 1
fi
echo "every include goes to its own room or one below ($(echo "$KNOWN" | wc -l) known exceptions)"
