// The players' keys and the game's own keys; see keyboard.h.
#include "input/keyboard.h"

#include <allegro.h>

HeldActions keyboard_held_actions(int player)
{
    if (player == 0)
        return {key[KEY_UP] != 0, key[KEY_DOWN] != 0, key[KEY_RIGHT] != 0, key[KEY_LEFT] != 0,
                key[KEY_1_PAD] != 0, key[KEY_2_PAD] != 0, key[KEY_0_PAD] != 0};
    return {key[KEY_R] != 0, key[KEY_F] != 0, key[KEY_G] != 0, key[KEY_D] != 0,
            key[KEY_Q] != 0, key[KEY_W] != 0, key[KEY_E] != 0};
}

bool pause_key_down(void) { return key[KEY_PAUSE] != 0; }

bool caps_lock_down(void) { return key[KEY_CAPSLOCK] != 0; }

bool escape_down(void) { return key[KEY_ESC] != 0; }
