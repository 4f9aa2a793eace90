// Waves and stage progression.
#include "stage/waves.h"

#include <allegro.h>

#include "characters/boneco.h"
#include "characters/sheets.h"
#include "platform/audio.h"
#include "platform/pictures.h"
#include "platform/step_output.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "stage/backgrounds.h"
#include "stage/callback_state.h"
#include "stage/enemy_pool.h"
#include "stage/estagio.h"
#include "stage/game_end.h"
#include "stage/game_random.h"
#include "stage/scroll.h"

// Creates one enemy of a random type beyond the right edge.
static void spawn_enemy(Estagio *stage)
{
    const FighterSheet &sheet = game_random() % 2 == 0 ? QUICK_ENEMY_SHEET : HEAVY_ENEMY_SHEET;
    Boneco *enemy = make_enemy(sheet, stage->gravity);
    if (enemy->slot < 0) {   // the list was full: this one never enters
        release_enemy(enemy);
        stage->enemies_alive -= 1;
    }
}

static void spawn_wave(Estagio *stage)
{
    int n = game_random() % 4 + 1;
    stage->enemies_alive = n;
    trace("NUMERO DE INIMIGOS: %d\n", n);
    play_effect(Effect::WAVE);
    for (int k = 0; k < n; k++)
        spawn_enemy(stage);
    stage->wave_spawned = 1;
}

void manage_waves(void)
{
    Estagio *stage = current_stage;
    Cenario *background = stage->background;
    if (!stage->wave_spawned && !background->scrolling) {
        spawn_wave(stage);
        return;
    }
    if (stage->enemies_alive != 0 || background->scrolling)
        return;   // the wave is still being fought, or the next screen is sliding in
    if (stage->wave < stage->waves_per_stage - 1) {
        stage->wave_spawned = 0;
        stage->wave += 1;
        scroll_tick();
    } else {
        next_stage();
    }
}

// The second stage: its background, its floor line, the players back at the left edge.
static void start_second_stage(Estagio *stage)
{
    stage->wave = 0;
    stage->wave_spawned = 0;
    if (stage->p1_slot != -1)
        stage->objects[stage->p1_slot]->x = 0;
    if (stage->p2_slot != -1)
        stage->objects[stage->p2_slot]->x = 0;
    Cenario *background = stage->background;
    background->page = 0;
    background->image = picture(HARBOUR.file);
    background->floor_top = HARBOUR.floor_top;
    stop_scroll();   // a scroll of the first stage must not slide the second one
    background->scroll_x = 0;
    background->scrolling = 0;
    play_music(Music::HARBOUR);
}

// The victory picture goes straight to the screen and ends the game, once: Caps
// Lock held after it calls again on every tick.
static void show_victory(Estagio *stage)
{
    if (victory_shown)
        return;
    victory_shown = true;
    stage->background->image = picture("youwin.bmp");
    show_step_picture(stage->background->image);
    play_jingle(Effect::VICTORY);
    request_end(EndCause::VICTORY);
    end_stage(stage);
    sched_rest(900);
}

void next_stage(void)
{
    Estagio *stage = current_stage;
    int finished = stage->stage_number;
    stage->stage_number += 1;
    if (finished == 0)
        start_second_stage(stage);
    else
        show_victory(stage);
}
