// The program's exit statuses, in one place: main returns them and the manual page lists them.
#ifndef GAME_EXIT_STATUS_H
#define GAME_EXIT_STATUS_H

#include "stage/game_end.h"

const int EXIT_NO_VIDEO = 1;       // no display, or no graphics mode
const int EXIT_BAD_PICTURE = 2;    // a picture file missing or damaged
const int EXIT_BAD_OPTION = 2;     // an unknown option or a bad value
const int EXIT_DISPLAY_LOST = 3;   // the window or the X server went away during the run
const int EXIT_PEER_GONE = 4;      // a game of two machines: the other player left or was lost
const int EXIT_DESYNC = 5;         // a game of two machines: the two games parted (their states differ)
const int EXIT_NO_PEER = 6;        // --host, --join or --watch: no game joined (refused, nobody answered, port taken)
const int EXIT_WATCH_DROPPED = 7;  // --watch: the host dropped this spectator for falling too far behind

// A replay, watched (--replay) or checked (--verify).
const int EXIT_REPLAY_DIFFERS = 1;   // the game parts from its recording
const int EXIT_BAD_REPLAY = 2;       // the replay file is missing or damaged

// A signal (TERM, INT, HUP) ends the game with 128 + its number, as a shell expects.

// The status of a game's end, by its cause: 0 for the game's own ends and the
// close button; a signal's is 0 here, and the program then ends by the signal itself.
inline int end_status(EndCause cause)
{
    if (cause == EndCause::PEER_LOST)
        return EXIT_PEER_GONE;
    return cause == EndCause::DESYNC ? EXIT_DESYNC : 0;
}

#endif
