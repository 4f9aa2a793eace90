// The controls map: which key holds each action of each player, and which pad buttons
// attack, jump and run. The defaults are the game's own keys; the laptop layout and
// the controls file (controls_file.h) change them. keyboard_held_actions and
// pad_held_actions read the map in force; the set-up screen and main replace it.
#ifndef INPUT_CONTROLS_H
#define INPUT_CONTROLS_H

#include <string>

#include "characters/held_actions.h"

// The pad's buttons a player can choose.
enum PadAction { PAD_ACTION_ATTACK,
                 PAD_ACTION_JUMP,
                 PAD_ACTION_RUN,
                 PAD_ACTIONS };

const int PLAYERS = 2;

struct Controls {
    int keys[PLAYERS][ACTIONS];                   // the library's key codes
    unsigned pad_buttons[PLAYERS][PAD_ACTIONS];   // a mask of the buttons that hold each
};

// The entry names of the file: ACTION_NAMES (characters/held_actions.h) and
// "pad_attack", "pad_jump", "pad_run".
extern const char *const PAD_ACTION_NAMES[PAD_ACTIONS];

// The game's keys as they have always been (numeric keypad for player one).
const Controls &default_controls(void);

// For a keyboard without a keypad: player one's actions beside the arrows (see docs/manual.md).
const Controls &laptop_controls(void);

// The map in force; the defaults until main or the set-up screen sets another.
const Controls &controls_in_force(void);
void set_controls_in_force(const Controls &controls);

// True when a and b hold every action on the same keys and buttons.
bool same_controls(const Controls &a, const Controls &b);

// The keys the game keeps for itself whatever the map says: Pause, Escape, Caps Lock
// and M (mute). Their name for a message, or nullptr for a key free to bind.
const char *reserved_key(int k);

// Whether pad button b can be bound (it exists and is not Start).
bool bindable_pad_button(int b);

// The map as a controls file would hold it ("[player1]\nup = UP\n..."), which --controls prints.
std::string controls_text(const Controls &controls);

// A mask of buttons as the file writes it: "2 4 5".
std::string pad_buttons_text(unsigned mask);

#endif
