// Stage tick, clock and pause.
#include "stage/stage_tick.h"

#include <allegro.h>

#include "input/player_input.h"
#include "platform/audio.h"
#include "platform/pads.h"
#include "render/render.h"
#include "stage/callback_state.h"
#include "stage/estagio.h"
#include "stage/game_end.h"
#include "stage/waves.h"

void advance_clock(void)
{
    current_stage->clock = (float)((double)current_stage->clock + 0.1);
}

// True once for each press of Pause. The library latches the key: one press sets
// key[KEY_PAUSE] and the next press clears it, so every change is one press.
static bool pause_pressed(void)
{
    int now = pause_held();
    bool pressed = pause_key_last >= 0 && now != pause_key_last;
    pause_key_last = now;
    return pressed;
}

// True once for each press of Start on any pad. Start is an ordinary button, so a
// press is the tick that first sees it held.
static bool start_pressed(void)
{
    bool pressed = false;
    for (int n = 0; n < MAX_PADS; n++) {
        int now = start_held(n);
        pressed = pressed || (start_button_last[n] == 0 && now);
        start_button_last[n] = now;
    }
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
        // Escape ends the game; the frame of the tick that sees it is still drawn.
        if (!knockback_busy && !stage_ended(stage)) {
            if (escape_held()) {
                request_end(EndCause::ESCAPE);
                end_stage(stage);
            }
            render_frame();
        }
    }
    if (caps_lock_held())
        next_stage();
    bool pause_key = pause_pressed();   // both read every tick, to keep their last states
    bool start = start_pressed();
    if (pause_key || start) {
        stage->paused = !stage->paused;
        audio_pause(stage->paused);
    }
}
