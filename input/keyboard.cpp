// The players' keys, as the controls map in force names them, and the game's own keys; see keyboard.h.
#include "input/keyboard.h"

#include <allegro.h>

#include "input/controls.h"

HeldActions keyboard_held_actions(int player)
{
    const int *k = controls_in_force().keys[player];
    return {key[k[ACTION_UP]] != 0, key[k[ACTION_DOWN]] != 0, key[k[ACTION_RIGHT]] != 0,
            key[k[ACTION_LEFT]] != 0, key[k[ACTION_RUN]] != 0, key[k[ACTION_JUMP]] != 0,
            key[k[ACTION_ATTACK]] != 0};
}

bool pause_key_down(void) { return key[KEY_PAUSE] != 0; }

bool caps_lock_down(void) { return key[KEY_CAPSLOCK] != 0; }

bool escape_down(void) { return key[KEY_ESC] != 0; }
