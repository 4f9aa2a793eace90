// A player's actions from its keys and its pad; see player_input.h.
#include "input/player_input.h"

#include "characters/pad_control.h"
#include "input/keyboard.h"

HeldActions either(const HeldActions &a, const HeldActions &b)
{
    return {a.up || b.up, a.down || b.down, a.right || b.right, a.left || b.left,
            a.run || b.run, a.jump || b.jump, a.attack || b.attack};
}

HeldActions player_held_actions(int player)
{
    return either(keyboard_held_actions(player), pad_held_actions(player));
}
