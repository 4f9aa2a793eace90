/*
 * Puts the process-wide world back to a known start before each test and takes apart its stage and
 * game after. The fixture's helpers build stages, games and enemies through the game's own calls.
 */
#include "support/fixtures.h"

#include <cstdlib>

#include "characters/control.h"
#include "game/menu.h"
#include "game/mute_key.h"
#include "game/video.h"
#include "input/player_input.h"
#include "platform/audio.h"
#include "platform/timers.h"
#include "platform/timers_testing.h"
#include "platform/trace.h"
#include "screens/menu_keys.h"
#include "stage/assist.h"
#include "stage/callback_state.h"
#include "stage/enemy_pool.h"
#include "stage/game_end.h"
#include "stage/game_random.h"
#include "support/fake_pads.h"

void reset_world(void)
{
    // Timers go first, so no callback runs while the rest is being reset.
    sched_reset();
    use_input_source(nullptr, 0);   // the callbacks read the keys and pads as they are
    read_players_from(player_held_actions);
    for (int k = 0; k < KEY_MAX; k++)
        key[k] = 0;
    reset_callback_state();
    set_assist(false);
    close_requested = 0;
    forget_end();
    audio_reset();
    reset_mute_key();
    reset_menu_keys();
    menu_added_keys = nullptr;   // the menu as written; a test hands it the added screens
    use_fake_pads();
    // Both random sources start from 1, so each test plays out the same way on every run.
    srand(1);
    seed_game_random(1);
    clear_bitmap(screen);
    trace_take();
}

void destroy_stage(void)
{
    free_current_stage();
}

void WorldTest::SetUp()
{
    reset_world();
}

void WorldTest::TearDown()
{
    // With the scheduler cleared, no callback can reach the stage while it is freed. The stage
    // goes before game.reset because freeing it reads the players, whom the game owns.
    sched_reset();
    destroy_stage();   // reads the kinds of the players still listed
    game.reset();
    trace_take();
}

Estagio *WorldTest::make_stage(int players)
{
    current_stage = new Estagio(70, players);
    return current_stage;
}

Game *WorldTest::start_game(int choice)
{
    game.reset(new Game(choice));
    return game.get();
}

Boneco *WorldTest::make_enemy(const FighterSheet &sheet)
{
    return ::make_enemy(sheet, 70);
}

void WorldTest::advance(int ms)
{
    sched_advance(ms);
}

void TwoPlayerTest::SetUp()
{
    WorldTest::SetUp();
    g = start_game(CHOICE_TWO_PLAYERS);
    // Drops the trace of starting the game, so a test reads only its own frames.
    trace_take();
}

int count_in(const std::string &text, const std::string &what)
{
    int n = 0;
    // Searching again from at + 1 counts overlapping matches: "aa" in "aaa" counts 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

bool shows_picture(BITMAP *bmp, const char *file)
{
    BITMAP *picture = load_bitmap(file, NULL);
    if (!picture)
        return false;
    bool same = true;
    // Samples every 41st column from x = 5 and every 37th row from y = 7 across 1024 by 768,
    // stopping at the first pixel that differs.
    for (int y = 7; y < 768 && same; y += 37)
        for (int x = 5; x < 1024 && same; x += 41)
            same = getpixel(bmp, x, y) == getpixel(picture, x, y);
    destroy_bitmap(picture);
    return same;
}
