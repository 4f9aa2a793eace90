// The state the timer callbacks share; see callback_state.h.
#include "stage/callback_state.h"

// Every value as it is at program start, in the order of CallbackState.
static constexpr CallbackState AT_START = {false, 1, 0, 0, 1, 0, false, 1, 0, DODGE_NONE, 0, 0, false, false, -1, {-1, -1}};

CallbackState callback_state = AT_START;
// Each name is bound once to its field of callback_state, so assigning the record whole, here or
// from a game's copy, changes what every name reads.
bool &render_busy = callback_state.render_busy;
int &attack_ready = callback_state.attack_ready;
float &attack_start_time = callback_state.attack_start_time;
int &attack_step = callback_state.attack_step;
int &knockback_ready = callback_state.knockback_ready;
int &knockback_start_x = callback_state.knockback_start_x;
bool &knockback_busy = callback_state.knockback_busy;
int &scroll_ready = callback_state.scroll_ready;
int &chase_target = callback_state.chase_target;
int &dodge_direction = callback_state.dodge_direction;
int &chase_waiting = callback_state.chase_waiting;
float &chase_wait_start = callback_state.chase_wait_start;
bool &victory_shown = callback_state.victory_shown;
bool &game_over_shown = callback_state.game_over_shown;
int &pause_key_last = callback_state.pause_key_last;
int (&start_button_last)[MAX_PADS] = callback_state.start_button_last;

void reset_callback_state(void)
{
    // This brings pause_key_last back to -1, so the first stage_tick after a reset only records
    // the Pause key's state and never counts it as a press.
    callback_state = AT_START;
}
