// Creating the game and waiting for its end.
#include "game/game.h"

#include "characters/control.h"
#include "characters/sheets.h"
#include "game/session.h"
#include "game/video.h"
#include "input/player_input.h"
#include "platform/audio.h"
#include "platform/timers.h"
#include "stage/game_end.h"

// Holds the stage tick back until the players are listed (released in Game's body).
static Estagio *create_stage(int choice)
{
    sched_hold();
    current_stage = new Estagio(70, choice == CHOICE_ONE_PLAYER ? 1 : 2);
    return current_stage;
}

Game::Game(int choice)
    : stage(create_stage(choice)),
      player_one(PLAYER_ONE_SHEET, KIND_PLAYER_ONE, 5, 400, 70),
      player_two(PLAYER_TWO_SHEET, KIND_PLAYER_TWO, 5, 600, 70)
{
    if (choice == CHOICE_ONE_PLAYER)
        remove_object(stage, &player_two);
    read_players_from(player_held_actions);
    play_music(Music::STREET);
    sched_release();
}

void wait_for_quit(const Estagio *stage)
{
    while (!stage_ended(stage) && !close_requested && end_requested() == EndCause::NONE) {
        sched_rest(500);
        flush_session();
    }
}
