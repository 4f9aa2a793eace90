// The set-up screen of the players' keys: it asks each player's actions in turn in
// the game's window, shows the keys held at that moment, refuses a key already taken,
// offers the default and the laptop layouts, and saves only on Enter at the end.
// Opened by the menu (T on the controls picture) and by main (--setup-keys), on
// the screens' one loop.
#ifndef SCREENS_SETUP_KEYS_H
#define SCREENS_SETUP_KEYS_H

#include <allegro.h>

#include <array>
#include <string>

#include "input/controls.h"

// The key that opens the set-up from the controls picture.
const int SETUP_KEY = KEY_T;

// The set-up's own keys, never bound by it.
const int SETUP_DEFAULT_KEY = KEY_F1;   // the default layout
const int SETUP_LAPTOP_KEY = KEY_F2;    // the laptop layout
const int SETUP_BACK_KEY = KEY_BACKSPACE;
const int SETUP_SAVE_KEY = KEY_ENTER;
// Enter while an action is asked keeps the key shown for it; the set-up never binds Enter
// (a controls file may still give it to an action, and Enter then keeps it).
const int SETUP_KEEP_KEY = KEY_ENTER;

// The step after the last action: the players confirm.
const int SETUP_CONFIRM = PLAYERS * ACTIONS;

// Where the set-up stands: the keys chosen so far and the action asked
// (player step / ACTIONS, action step % ACTIONS), or SETUP_CONFIRM.
struct SetupState {
    Controls work;
    int step;
    std::string note;   // the word on screen about the last key pressed ("" none)
    std::string fault;  // why the keys could not be saved, under the note ("" none)
    std::array<bool, KEY_MAX> down;   // the keys down at the last pass read
};

enum class SetupVerdict { GOING,
                          SAVE,
                          LEAVE };

// The set-up's start from the keys in force.
SetupState setup_start(const Controls &in_force);

// One key pressed in the set-up.
SetupVerdict setup_press(SetupState *state, int k);

// One reading of the keys (now: down or not, by key code): each key newly down is a
// press, in the order of the table of key names, until one changes the step; a key
// going down with it, or held when the step began, is never bound to the new step.
SetupVerdict setup_pass(SetupState *state, const volatile char *now);

// Draws the set-up screen for state into b (FRAME_W x FRAME_H).
void draw_setup_screen(BITMAP *b, const SetupState &state);

// Runs the set-up screen until the players save (the keys are then in force and in
// the controls file) or leave with Escape or the close button (nothing changes).
void run_setup_keys(void);

#endif
