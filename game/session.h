// One game's logical steps, whichever way it is played: live (recorded unless
// --no-record), replayed in the window, or verified without one. Here the game
// meets its input source through the scheduler's step hooks, its random numbers
// get their seed, a live game is recorded, and a replayed one is checked against
// its recording at every check and at its end.
#ifndef GAME_SESSION_H
#define GAME_SESSION_H

#include <string>

#include "input/input_source.h"
#include "input/replay_format.h"

struct SessionSetup {
    InputSource *source;     // this machine's devices, or the replay
    unsigned seed;           // of the game's random numbers
    int players;             // 1 or 2
    bool record;             // write the game to a new replay file
    const Replay *against;   // the recording a replay is checked against, or nullptr
    bool assist = false;     // the assist for new players (stage/assist.h)
};

// Called by main (and tests) with the scheduler held, before the game is built:
// seeds the random numbers, starts the trace's checksum, hooks every step to the
// source, and starts the recording. The game's logical time begins now.
void begin_session(const SessionSetup &setup);

// A replayed game: true once it has reached its recorded end, or parted from it.
bool session_over(void);
// A replayed game: "" when every check and the end matched its recording,
// otherwise where they part ("the check at 20 s differs").
std::string session_parting(void);
// How the game ended ("victory", "game-over", "escape", "closed") and its length in ms.
std::string session_ending(void);
long session_length(void);

// Main, after the game: a game closed before a step saw it gets its end here;
// the recording is written out and closed, and the step hooks taken off.
void end_session(void);

// Main, while it waits: writes out what the recording holds.
void flush_session(void);

// A replay in the window: the viewer's keys, read at every step. Escape leaves,
// Pause holds the replay and lets it go, Tab cycles the speed 1x, 2x, 4x.
void watch_with_viewer_keys(void);

// Where a replay watched in the window stands: its logical time and length, its
// speed and whether it is paused.
struct ViewerState {
    long at_ms, length_ms;
    int speed;
    bool paused;
};

// The replay's state in the window; false in a game that is played. The viewer's
// overlay reads it on each frame.
bool viewer_state(ViewerState *state);

// Called on the timer thread when Pause holds or lets go the replay in the window,
// when set: no frame is drawn while it is held, so the overlay shows it (main sets it).
extern void (*viewer_pause_changed)(void);

// True when Escape ended the replay in the window (rather than the close button or a signal).
bool viewer_left(void);

#endif
