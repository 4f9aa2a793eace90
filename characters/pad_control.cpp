// Reading a pad as a player's actions; see pad_control.h.
#include "characters/pad_control.h"

#include "platform/pads.h"

// True when the d-pad or the stick leans past the dead zone towards sign (-1 or 1).
static bool leans(int stick, int dpad, int sign)
{
    return stick * sign >= PAD_DEAD_ZONE || dpad * sign >= PAD_DEAD_ZONE;
}

HeldActions pad_held_actions(int pad)
{
    PadState s = read_pad(pad);
    if (!s.present)
        return {false, false, false, false, false, false, false};
    bool run = s.buttons[PAD_RUN_LEFT_FACE] || s.buttons[PAD_RUN_LEFT_SHOULDER] ||
               s.buttons[PAD_RUN_RIGHT_SHOULDER];
    return {leans(s.stick_y, s.dpad_y, -1), leans(s.stick_y, s.dpad_y, 1),
            leans(s.stick_x, s.dpad_x, 1), leans(s.stick_x, s.dpad_x, -1),
            run, s.buttons[PAD_JUMP], s.buttons[PAD_ATTACK]};
}

bool pad_start_held(int pad)
{
    PadState s = read_pad(pad);
    return s.present && s.buttons[PAD_START];
}
