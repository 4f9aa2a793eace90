// The whole state of a game as one copy: everything a step reads or changes. The
// game offers three things to whoever runs its steps (a game of two machines that
// guesses the other player's records): save the state, put a saved one back, and
// run the next step as seen, heard and written or not (platform/step_output.h).
#ifndef GAME_GAME_STATE_H
#define GAME_GAME_STATE_H

#include "characters/boneco.h"
#include "platform/step_output.h"
#include "platform/timers.h"
#include "stage/callback_state.h"
#include "stage/enemy_pool.h"
#include "stage/estagio.h"
#include "stage/game_end.h"
#include "stage/game_random.h"

struct GameState {
    EstagioState stage;               // the clock, the waves, the list and its depth order
    CenarioState background;          // the scroll and the picture shown
    BonecoState players[2];           // both players' characters, listed or not
    EnemyPoolState enemies;           // which enemies are in play, and each one's state
    CallbackState callbacks;          // the values the timer callbacks share
    GameRandom random;                // the random numbers' generator
    SchedState scheduler;             // the callbacks' due times, their order, the logical clock
    unsigned trace_sum;               // the trace's running checksum
    EndCause end;                     // the end the game's own callbacks asked for
};

// Copies the current game (current_stage, its characters and everything the
// callbacks share) into state; between two steps only. Into a state saved before,
// it allocates nothing.
void save_game_state(GameState *state);
// Puts the game back as state holds it; between two steps only. An end asked from
// outside the game (a signal, the close button) stays asked.
void restore_game_state(const GameState &state);
// Runs the game's next step as kind says, and returns its logical time (-1 when no
// step can run: nothing installed, or the scheduler held or stopped). Afterwards the
// steps are confirmed again.
long run_game_step(StepKind kind);

#endif
