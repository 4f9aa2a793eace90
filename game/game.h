// The one game a run holds: the stage and the two players that main owns.
#ifndef GAME_GAME_H
#define GAME_GAME_H

#include "characters/boneco.h"
#include "game/menu.h"
#include "stage/estagio.h"

// Built in this order: the stage (published in current_stage), player one, player
// two; in a one-player game player two leaves the stage again at once. The players
// read the game's input (read_players_from). No stage tick runs until all that is
// done. Destroyed in the reverse order, after the library is shut down: the players
// only lose their timers and plain memory.
struct Game {
    Estagio *stage;   // never destroyed: it ends with the process
    Boneco player_one;
    Boneco player_two;

    explicit Game(int choice);
};

// Sleeps in 500 ms steps until the stage's quit flag is set or the window is closed,
// writing out the game's recording at each step.
void wait_for_quit(const Estagio *stage);

#endif
