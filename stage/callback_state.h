// The state the timer callbacks share, process-wide, in one place: the drawing and
// knock-back flags, the attack and knock-back timelines, the scroll request, the
// enemies' pursuit and the Pause latch. Each is written by the callback named beside
// it; reset_callback_state puts them all back at their start values. They all live
// in one record, CallbackState, so that a copy of the game holds every one of them;
// each name below is that record's field.
#ifndef STAGE_CALLBACK_STATE_H
#define STAGE_CALLBACK_STATE_H

#include "platform/pads.h"

// Every value below, as one record; the game's copies hold it whole.
struct CallbackState {
    bool render_busy;
    int attack_ready;
    float attack_start_time;
    int attack_step;
    int knockback_ready;
    int knockback_start_x;
    bool knockback_busy;
    int scroll_ready;
    int chase_target;
    int dodge_direction;
    int chase_waiting;
    float chase_wait_start;
    bool victory_shown;
    bool game_over_shown;
    int pause_key_last;
    int start_button_last[MAX_PADS];
};
// The values in play.
extern CallbackState callback_state;

// Drawing (render_frame).
extern bool &render_busy;   // 1 while a frame is being composed; no knock-back starts meanwhile

// Attacks and knock-backs (attack_tick, knockback_tick): every character shares one
// attack timeline and one knock-back.
extern int &attack_ready;          // 1: the next attack tick starts a new timeline
extern float &attack_start_time;   // stage clock when the running timeline started
extern int &attack_step;           // step computed by the latest attack tick
extern int &knockback_ready;       // 1: the next knock-back tick starts a new knock-back
extern int &knockback_start_x;     // x of the knocked-back character at its start
extern bool &knockback_busy;       // 1 while a knock-back runs; no frame is drawn then

// Scrolling (scroll_tick).
extern int &scroll_ready;   // 1 when no scroll timer is installed

// The enemies' pursuit (chase_tick), shared by every enemy.
const int DODGE_NONE = 0;
const int DODGE_RIGHT = 2;       // the index of the right key among up, down, right, left
const int DODGE_LEFT = 3;        // the index of the left key
extern int &chase_target;         // list index of the player pursued in the running tick
extern int &dodge_direction;      // DODGE_NONE, DODGE_RIGHT or DODGE_LEFT
extern int &chase_waiting;        // 1 while the wait before a strike runs
extern float &chase_wait_start;   // stage clock at the start of that wait

// The end of the game (next_stage, chase_tick): each end sequence runs once.
extern bool &victory_shown;     // the victory picture has been shown
extern bool &game_over_shown;   // the game-over picture has been shown

// Pause (stage_tick).
extern int &pause_key_last;                // key[KEY_PAUSE] as the last tick saw it; -1 until one has looked
extern int (&start_button_last)[MAX_PADS];   // each pad's Start as the last tick saw it; -1 until one
                                          // has looked, so a Start held from the menu does not pause

// Puts every value above back as it is at program start. Called by the stage's
// constructor (which then marks the first frame as being composed) and by the tests.
void reset_callback_state(void);

#endif
