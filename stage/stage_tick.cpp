// Stage tick, clock and pause.
#include "stage/stage_tick.h"

#include <allegro.h>

#include "game/mute_key.h"
#include "platform/audio.h"
#include "render/render.h"
#include "stage/callback_state.h"
#include "stage/estagio.h"
#include "stage/waves.h"

void advance_clock(void)
{
    current_stage->clock = (float)((double)current_stage->clock + 0.1);
}

// True once for each press of Pause. The library latches the key: one press sets
// key[KEY_PAUSE] and the next press clears it, so every change is one press.
static bool pause_pressed(void)
{
    int now = key[KEY_PAUSE] != 0;
    bool pressed = pause_key_last >= 0 && now != pause_key_last;
    pause_key_last = now;
    return pressed;
}

void stage_tick(void)
{
    Estagio *stage = current_stage;
    if (!stage->paused) {
        advance_clock();
        manage_waves();
        // Once the game is over the victory or game-over picture stays on screen:
        // a frame drawn over it would show that picture cut at the scroll position.
        if (!knockback_busy && !stage->quit)
            render_frame();
    }
    if (key[KEY_CAPSLOCK])
        next_stage();
    if (pause_pressed()) {
        stage->paused = !stage->paused;
        audio_pause(stage->paused);
    }
    poll_mute_key();
}
