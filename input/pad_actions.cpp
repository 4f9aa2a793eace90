// Reading a pad as a player's actions; see pad_actions.h.
#include "input/pad_actions.h"

#include "input/controls.h"
#include "platform/pads.h"

// True when the d-pad or the stick leans past the dead zone towards sign (-1 or 1).
static bool leans(int stick, int dpad, int sign)
{
    return stick * sign >= PAD_DEAD_ZONE || dpad * sign >= PAD_DEAD_ZONE;
}

// True when the pad holds any of the buttons in mask.
static bool any_held(const PadState &s, unsigned mask)
{
    for (int b = 0; b < PAD_BUTTONS; b++)
        if (mask & 1u << b && s.buttons[b])
            return true;
    return false;
}

HeldActions pad_held_actions(int pad)
{
    PadState s = read_pad(pad);
    if (!s.present)
        return {false, false, false, false, false, false, false};
    const unsigned *chosen = controls_in_force().pad_buttons[pad];
    return {leans(s.stick_y, s.dpad_y, -1), leans(s.stick_y, s.dpad_y, 1),
            leans(s.stick_x, s.dpad_x, 1), leans(s.stick_x, s.dpad_x, -1),
            any_held(s, chosen[PAD_ACTION_RUN]), any_held(s, chosen[PAD_ACTION_JUMP]),
            any_held(s, chosen[PAD_ACTION_ATTACK])};
}

bool pad_start_held(int pad)
{
    PadState s = read_pad(pad);
    return s.present && s.buttons[PAD_START];
}
