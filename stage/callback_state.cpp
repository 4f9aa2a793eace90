// The state the timer callbacks share; see callback_state.h.
#include "stage/callback_state.h"

bool render_busy = false;
int attack_ready = 1;
float attack_start_time = 0;
int attack_step = 0;
int knockback_ready = 1;
int knockback_start_x = 0;
bool knockback_busy = false;
int scroll_ready = 1;
int chase_target = 0;
int dodge_direction = DODGE_NONE;
int chase_waiting = 0;
float chase_wait_start = 0;
bool victory_shown = false;
bool game_over_shown = false;
int pause_key_last = -1;
int start_button_last[MAX_PADS] = {-1, -1};

void reset_callback_state(void)
{
    render_busy = false;
    attack_ready = 1;
    attack_start_time = 0;
    attack_step = 0;
    knockback_ready = 1;
    knockback_start_x = 0;
    knockback_busy = false;
    scroll_ready = 1;
    chase_target = 0;
    dodge_direction = DODGE_NONE;
    chase_waiting = 0;
    chase_wait_start = 0;
    victory_shown = false;
    game_over_shown = false;
    pause_key_last = -1;
    for (int &last : start_button_last)
        last = -1;
}
